#pragma once
// Sends the dungeon event's enemies one by one onto a circle around the level's spawn point,
// spread evenly over the wave's time, and halts and resumes with the game.

#include <utility>

#include "battle/BattleContext.h"
#include "core/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TimerHandle.h"
#include "platform/math/Vector3.h"

enum class GameState;
struct DungeonEventData;
class LevelController;

class DungeonMobSpawner : public Component {
public:
    explicit DungeonMobSpawner(BattleContextPtr context) : _context(std::move(context)) {}

    /// Radius of the spawn circle, world units.
    static constexpr float SPAWN_DISTANCE = 3.5f;
    /// Seconds over which the whole wave arrives.
    static constexpr float SPAWN_TIME = 45.0f;

    bool IsAllEnemiesSpawned = false;
    /// Spawn intervals started so far.
    int EnemyIndex = 0;

    void SetLevelController(LevelController* levelController) { _levelController = levelController; }
    const DungeonEventData* CurrentDungeonData() const { return _dungeonData; }
    int EnemyCount() const { return _enemyCount; }
    bool IsPaused() const { return _isPaused; }

    void Awake() override;
    void OnDestroy() override;

    void OnLevelLoaded();
    void OnStateChanged(GameState state);
    /// One enemy on the circle, added to the level and initialised.
    void SpawnEnemy();

private:
    void StartSpawning();
    void StopSpawning();

    BattleContextPtr _context;
    LevelController* _levelController = nullptr;
    const DungeonEventData* _dungeonData = nullptr;
    Vector3 _center;
    int _enemyCount = 0;
    bool _isPaused = false;
    ::GameType _gameType = ::GameType::Default;
    TimerHandle _routine;
    Subscription _levelLoaded;
    Subscription _stateChanged;
};
