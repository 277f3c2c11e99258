#pragma once
// Loads the level object for the run's game type, notices when a level has been cleared, pays the
// event rewards, advances to the next level, runs the boss countdown, and announces when a level
// has started, has been cleared, and when the last level of the episode or event has fallen.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "combat/Battlefield.h"
#include "core/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

enum class GameState;
class CameraController;
class GameController;
class GameObject;
class GameplayUI;
class Level;
class SpawnController;
class WorldController;
struct UnitData;

class LevelController : public Component {
public:
    explicit LevelController(BattleContextPtr context) : _context(std::move(context)) {}

    static inline Event<>& LevelLoaded = Battlefield::LevelLoaded;
    /// A level was cleared and the next one is on its way (the run goes on).
    Event<> LevelCompleted;
    /// The last level of the episode or event has fallen: the run is won.
    Event<> EpisodeCompleted;

    static constexpr int EPISODE_LEVELS = 30;
    /// The highest episode a profile can reach: each cleared episode opens the next, without a cap,
    /// as far as the stored number goes.
    static constexpr int HIGHEST_EPISODE = std::numeric_limits<std::int32_t>::max() - 1;
    static constexpr float BOSS_DURATION = 45.0f;
    /// Boss levels of the boss event; clearing the last ends the run.
    static constexpr int BOSS_LEVELS = 7;
    /// Dungeon levels of the dungeon event; clearing the last ends the run.
    static constexpr int DUNGEON_LEVELS = 10;
    /// Top margin of the level anchor, as a share of the screen height.
    static constexpr float LEVEL_PADDING = 0.04f;
    /// Seconds between a cleared default level and the next formation walking in, while the
    /// cleared banner shows. The game sets it; the simulator and tests keep 0, so their runs load the
    /// next level in the same frame as before (the rewards and the saved level never wait).
    static inline float NextFormationDelay = 0.0f;
    static constexpr float GAME_NEXT_FORMATION_DELAY = 1.2f;

    void Setup(WorldController* world, GameController* game, CameraController* camera, SpawnController* spawn,
               GameplayUI* ui) {
        _worldController = world;
        _gameController = game;
        _cameraController = camera;
        _spawnController = spawn;
        _gameplayUI = ui;
    }

    /// Creates the level object for the current game type.
    void LoadLevel();
    void LoadDefaultLevel();
    void LoadDungeonLevel();
    void LoadBossProgressLevel();
    void LoadBossLevel();
    /// Forces the current level to count as cleared (the boss countdown's expiry).
    void CompleteLevel();

    bool IsLevelLoaded() const { return _isLevelLoaded; }
    /// The current level object's level, or null before the first load.
    Level* CurrentLevel() const;
    bool IsBossLevel() const { return _isBossLevel; }
    bool IsLoadBoss() const { return _loadBoss; }
    bool IsPlaying() const { return _isPlaying; }
    float BossRemainingTime() const { return _bossRemainingTime; }
    /// Seconds of battle on the current level (paused time and the end of the run not counted).
    float LevelBattleSeconds() const { return _levelBattleSeconds; }
    void SetLevelBattleSeconds(float seconds) { _levelBattleSeconds = seconds; }
    void SetBossRemainingTime(float seconds) { _bossRemainingTime = seconds; }
    /// Stops the level's clocks (battle time, overtime, boss countdown) while the game plays on: a
    /// tutorial step waits for the player.
    void SetClockHeld(bool held) { _isClockHeld = held; }
    bool IsClockHeld() const { return _isClockHeld; }
    ::GameType GameType() const { return _gameType; }

    /// The enemy kinds the current run's levels generate from.
    std::vector<const UnitData*> GetAvailableUnits() const;
    /// Resource path of a level ("Levels/Level7", "BossLevel/Level2", "DungeonLevel/Level1").
    static std::string DefaultLevelPath(int level);
    static std::string BossLevelPath(int bossLevel);
    static std::string DungeonLevelPath();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnLevelLoaded();
    void OnLevelCompleted();
    void OnDefaultLevelCompleted();
    void OnDungeonLevelCompleted();
    void OnBossLevelCompleted();
    void OnStateChanged(GameState state);

private:
    /// Instantiates the resource, keeps its level and moves it to the camera's level anchor.
    void Instantiate(const std::string& path);
    void DestroyLevel();
    bool IsEndGame() const;
    /// Counts the level's battle time and grows the enemies stronger once it drags on.
    void UpdateOvertime();

    BattleContextPtr _context;
    WorldController* _worldController = nullptr;
    GameController* _gameController = nullptr;
    CameraController* _cameraController = nullptr;
    SpawnController* _spawnController = nullptr;
    GameplayUI* _gameplayUI = nullptr;
    Ref<Level> _level;
    bool _isLevelLoaded = false;
    bool _isPlaying = false;
    bool _isClockHeld = false;
    bool _isBossLevel = false;
    bool _loadBoss = false;
    float _bossRemainingTime = BOSS_DURATION;
    float _levelBattleSeconds = 0.0f;
    int _overtimeSteps = 0;
    float _fatigueClock = 0.0f;
    ::GameType _gameType = ::GameType::Default;
    Subscription _levelLoaded;
    Subscription _levelCompleted;
    Subscription _stateChanged;
    Subscription _spawned;
};
