#include "shell/StarterSceneController.h"

#include "battle/RunStarter.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/ConfigController.h"
#include "economy/GameResources.h"
#include "economy/ProgressRepair.h"
#include "economy/UserController.h"
#include "live/LiveProgressRepair.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"
#include "services/AdvertisementController.h"
#include "services/AnalyticsController.h"
#include "services/FunctionsController.h"
#include "shell/SessionController.h"

void StarterSceneController::Awake() {
    _remoteConfig = _with.Analytics.RemoteConfigFetched.Subscribe([this](bool f) { OnRemoteConfigReady(f); });
}

void StarterSceneController::OnDestroy() {
    _remoteConfig.Reset();
}

void StarterSceneController::Start() {
    _userController = &_with.User;
    _analyticsController = &_with.Analytics;

    _userController->InitUser();
    // Collection and upgrade entries the design data cannot explain are mended before any screen reads
    // them.
    ProgressRepair::Repair(*_userController, _with.Resources);
    LiveProgressRepair::Repair(*_userController, _with.Resources, WallClock::UtcNow());
    _with.Ads.Init();
    _with.Session.Init();
    _with.Functions.Init();
    _analyticsController->Init();
    _startWait = Delay(START_WAIT_SECONDS, [this] {
        Log::Info("Game Started - Waited 6 seconds");
        StartGame();
    });
}

void StarterSceneController::OnRemoteConfigReady(bool isFetched) {
    Log::Info(std::string("Remote Config Ready, isFetched: ") + (isFetched ? "True" : "False"));
    // Ends the wait for a failed fetch as well as a good one. An event that arrives before the
    // wait begins or after it has ended is just logged.
    if (_startWait.IsPending()) {
        Log::Info("Stopping the start wait");
        _startWait.Cancel();
        StartGame();
    }
}

bool StarterSceneController::IsOnboardingEnabled() const {
    return _with.Config.GetDefaultBool(ConfigController::ONBOARDING_KEY);
}

void StarterSceneController::StartGame() {
    if (_gameStarted) return;
    _gameStarted = true;
    GameReady.Raise();

    // A new player's first session goes straight into a run when onboarding is on.
    if (_userController && IsOnboardingEnabled() && _userController->GetRunCount() == 0)
        RunStarter::StartRun(*_userController, _analyticsController, &_with.SceneLoading);
    else
        _with.SceneLoading.OpenScene(SceneNames::Menu, SceneTransition::Black);
    if (_userController) _userController->IncreaseSessionCount();
}
