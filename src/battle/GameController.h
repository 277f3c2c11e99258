#pragma once
// Runs the gameplay scene: wires the battle controllers on the scene's first frame, steps the
// battle through Loading, Loaded, LevelDataLoaded and Playing, pauses and resumes it, and ends
// the run when the army is wiped out, the episode is completed or the player ends the round.

#include <memory>
#include <utility>

#include "battle/BattleContext.h"
#include "core/GameSession.h"
#include "core/GameState.h"
#include "core/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class CameraController;
class DungeonMobSpawner;
class EconomyController;
class GameplayUI;
class LevelController;
class SpawnController;
class WorldController;

class GameController : public Component {
public:
    /// `context` is the scene's, filled by its builder; the session forgets the scene's part of it
    /// when the scene goes.
    explicit GameController(std::shared_ptr<BattleContext> context) : _context(std::move(context)) {}

    /// The kind of the next or current run; kept across scene changes.
    static inline ::GameType& GameType = GameSession::RunType;
    static inline GameController* Instance = nullptr;
    static inline Event<GameState>& StateChanged = GameSession::StateChanged;

    // The scene's controllers, set by the scene builder.
    ::GameplayUI* GameplayUI = nullptr;
    ::SpawnController* SpawnController = nullptr;
    ::LevelController* LevelController = nullptr;
    ::EconomyController* EconomyController = nullptr;
    ::WorldController* WorldController = nullptr;
    ::CameraController* CameraController = nullptr;
    ::DungeonMobSpawner* DungeonMobSpawner = nullptr;

    /// What the scene's objects were built with.
    BattleContextPtr Context() const { return _context; }
    GameState CurrentState() const { return _state; }
    void ChangeState(GameState state);
    void PauseGame(bool isPaused);
    void ShowEndGamePopup(bool isEpisodeCompleted);
    /// Adds a finished default run to the statistics page's history.
    void RecordRunStatistics(bool isEpisodeCompleted) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Event handlers.
    void OnRunFailed();
    void OnEndRoundButtonClicked();
    void OnGameCompleted();

    /// Seconds between the end of a run and its end popup, for failures and completions.
    static constexpr float END_POPUP_DELAY = 1.5f;

private:
    void InitControllers();
    /// Any popup in front of the battle holds it: one that opens without a pause of its own (a
    /// unit's details, the rating asked for from the settings) pauses here and resumes once it has
    /// gone. A pause someone else made is theirs to lift.
    void HoldForPopups();

    std::shared_ptr<BattleContext> _context;
    GameState _state = GameState::Loading;
    /// Set once the run's end screen (or the way back to the menu) has been shown.
    bool _isEndShown = false;
    /// The battle is paused because a popup is up, by HoldForPopups.
    bool _heldForPopup = false;
    Subscription _runFailed;
    Subscription _endRound;
    Subscription _episodeCompleted;
};
