#include "battle/GameController.h"

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/EndGamePopup.h"
#include "battle/GameplayUI.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/UnitModel.h"
#include "battle/WorldController.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/EconomyController.h"
#include "economy/RunHistory.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/Expect.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "services/AudioController.h"
#include "services/RunReport.h"

void GameController::Awake() {
    Instance = this;
    _runFailed = SpawnController::RunFailed.Subscribe([this] { OnRunFailed(); });
}

void GameController::OnDestroy() {
    _runFailed.Reset();
    _endRound.Reset();
    _episodeCompleted.Reset();
    if (Instance == this) Instance = nullptr;
    _context->ClearScene();
}

void GameController::Start() {
    Log::Info("GameController Start Start");
    // The links have to exist before loading, since the next steps call straight into the world
    // and level controllers.
    InitControllers();
    Log::Info("GameController Loading");
    ChangeState(GameState::Loading);
    if (WorldController) WorldController->LoadLevelData();
    if (LevelController) LevelController->LoadLevel();
    Log::Info("GameController Loaded");
    ChangeState(GameState::Loaded);
    Log::Info("GameController LevelDataLoaded");
    ChangeState(GameState::LevelDataLoaded);
    Log::Info("GameController Begin Playing");
    ChangeState(GameState::Playing);
    Log::Info("GameController Start End");
}

void GameController::InitControllers() {
    Log::Info("GameController InitControllers Start");
    // The gameplay scene's builder gives the session every controller it drives.
    VELMORA_EXPECT(WorldController && LevelController && SpawnController && EconomyController &&
                       CameraController && GameplayUI,
                   "the gameplay scene lacks one of its controllers");
    if (CameraController) CameraController->Init(this);
    if (GameplayUI) GameplayUI->Init(this);
    if (SpawnController) {
        SpawnController->Setup(this, WorldController, LevelController, EconomyController);
        _endRound = SpawnController->OnEndRoundButtonClicked.Subscribe([this] { OnEndRoundButtonClicked(); });
    }
    if (LevelController) {
        LevelController->Setup(WorldController, this, CameraController, SpawnController, GameplayUI);
        _episodeCompleted = LevelController->EpisodeCompleted.Subscribe([this] { OnGameCompleted(); });
    }
    if (EconomyController) EconomyController->Init(WorldController, GameType);
    if (WorldController) WorldController->Init(this);
    Log::Info("GameController InitControllers End");
}

void GameController::Update() {
    HoldForPopups();
    // Development shortcut: back to the menu without ending the run.
    if (Input::GetKeyDown(Key::R)) {
        _context->SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
    }
}

void GameController::HoldForPopups() {
    const PWPopupController* popups = _context->PopupController;
    if (!popups) return;
    // A popup on its way out still covers the battle until it has gone.
    const bool covered = popups->ActivePopup() != nullptr;
    if (covered && _state == GameState::Playing) {
        _heldForPopup = true;
        PauseGame(true);
    } else if (!covered && _heldForPopup) {
        _heldForPopup = false;
        if (_state == GameState::Paused) PauseGame(false);
    }
}

void GameController::ChangeState(GameState state) {
    // Stored before the event is raised, so a handler that asks CurrentState sees the new state. A
    // state equal to the old one is raised again too.
    _state = state;
    StateChanged.Raise(state);
}

void GameController::PauseGame(bool isPaused) {
    // A run that has ended stays ended: a popup or an advert closing during the end delay would
    // otherwise take it back to Playing and open the shop again.
    if (_state == GameState::EndGame) return;
    ChangeState(isPaused ? GameState::Paused : GameState::Playing);
}

void GameController::OnRunFailed() {
    // The state changes at once and the popup follows 1.5 seconds later, so listeners stop their
    // work during the wait. If the player ends the round in that time, the popup opens immediately
    // and the delayed call finds _isEndShown set.
    ChangeState(GameState::EndGame);
    Delay(END_POPUP_DELAY, [this] { ShowEndGamePopup(false); });
}

void GameController::OnGameCompleted() {
    ChangeState(GameState::EndGame);
    if (auto* audio = AudioController::Shared()) audio->PlayOneShot(audio->AudioWin);
    Delay(END_POPUP_DELAY, [this] { ShowEndGamePopup(true); });
}

void GameController::OnEndRoundButtonClicked() {
    ChangeState(GameState::EndGame);
    // No delay here: the player asked for the end, so there is no final moment to let play out.
    ShowEndGamePopup(false);
}

void GameController::RecordRunStatistics(bool isEpisodeCompleted) const {
    if (GameType != ::GameType::Default || !WorldController) return;
    RunRecord run;
    run.Episode = std::max(1, _context->UserController->GetCurrentEpisode());
    run.LevelReached = std::max(1, WorldController->GetLevel());
    run.Crowns = WorldController->Crown;
    run.CrownsPaid = run.Crowns;  // the end screen's doubling raises it
    run.IsEpisodeCompleted = isEpisodeCompleted;
    run.EndedAt = WallClock::UtcNow();
    std::vector<std::pair<int, BigAmount>> damage;
    for (const UnitModel& unit : WorldController->WorldModel.UnitModels)
        damage.emplace_back(unit.UnitId,
                            WorldController->WorldModel.DamageDictionary.GetOr(unit.UnitId, BigAmount()));
    run.Kinds = RunHistory::Shares(damage);
    RunHistory::Append(KeyValueStore::Instance(), run);
}

void GameController::ShowEndGamePopup(bool isEpisodeCompleted) {
    // Overlapping end paths (an end round during a failure's delay) end the run once: a second end
    // screen would count the attempt and pay the gems again.
    if (_isEndShown) {
        Log::Info("The run's end screen is already up");
        return;
    }
    _isEndShown = true;
    RecordRunStatistics(isEpisodeCompleted);
    PWPopupController* popups = _context->PopupController;
    const bool noCrowns = !WorldController || WorldController->Crown == BigAmount();
    if (GameType == ::GameType::Default && noCrowns) {
        popups->CloseActivePopup(true, nullptr);
        _context->UserController->SetUserInGame(false);
        _context->SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
        return;
    }
    if (popups->IsRegistered<EndGamePopup>()) {
        popups->Show<EndGamePopup>(nullptr, isEpisodeCompleted);
        return;
    }
    // Without an end screen the run would be stuck in EndGame: report it and go back to the menu.
    Log::Error("EndGamePopup template is missing; returning to the menu");
    _context->UserController->SetUserInGame(false);
    if (GameType == ::GameType::Default)
        RunReport::Send(_context->UserController, _context->AnalyticsController.Get(),
                        _context->NetworkController.Get(), WorldController ? WorldController->GetLevel() : 1,
                        isEpisodeCompleted);
    _context->SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
}
