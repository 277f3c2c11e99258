#include "shell/StarterSceneController.h"

#include "battle/RunStarter.h"
#include "core/ControllerManager.h"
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
    _remoteConfig =
        AnalyticsController::RemoteConfigFetched.Subscribe([this](bool f) { OnRemoteConfigReady(f); });
}

void StarterSceneController::OnDestroy() {
    _remoteConfig.Reset();
}

void StarterSceneController::Start() {
    auto* registry = ControllerManager::Instance;
    if (!registry) {
        Log::Error("StarterSceneController: no controller registry");
        return;
    }
    _userController = registry->UserController;
    _analyticsController = registry->AnalyticsController;
    _configController = registry->ConfigController;
    _networkController = registry->NetworkController;
    _levelAnalyticsController = registry->LevelAnalyticsController;
    _functionsController = registry->FunctionsController;
    _sessionController = registry->SessionController;

    if (_userController) {
        _userController->InitUser();
        // Collection and upgrade entries the design data cannot explain are mended before any screen reads
        // them.
        if (registry->GameResources) {
            ProgressRepair::Repair(*_userController, *registry->GameResources);
            LiveProgressRepair::Repair(*_userController, *registry->GameResources, WallClock::UtcNow());
        }
    }
    if (registry->AdvertisementController) registry->AdvertisementController->Init();
    if (_sessionController) _sessionController->Init();
    if (_functionsController) _functionsController->Init();
    if (_analyticsController) _analyticsController->Init();
    _startWait = Delay(START_WAIT_SECONDS, [this] {
        Log::Info("Game Started - Waited 6 seconds");
        StartGame();
    });
}

void StarterSceneController::OnRemoteConfigReady(bool isFetched) {
    Log::Info(std::string("Remote Config Ready, isFetched: ") + (isFetched ? "True" : "False"));
    if (_startWait.IsPending()) {
        Log::Info("Stopping the start wait");
        _startWait.Cancel();
        StartGame();
    }
}

bool StarterSceneController::IsOnboardingEnabled() {
    auto* registry = ControllerManager::Instance;
    return registry && registry->ConfigController &&
           registry->ConfigController->GetDefaultBool(ConfigController::ONBOARDING_KEY);
}

void StarterSceneController::StartGame() {
    if (_gameStarted) return;
    _gameStarted = true;
    GameReady.Raise();

    auto* loader =
        ControllerManager::Instance ? ControllerManager::Instance->SceneLoadingController : nullptr;
    // A new player's first session goes straight into a run when onboarding is on.
    if (_userController && loader && IsOnboardingEnabled() && _userController->GetRunCount() == 0)
        RunStarter::StartRun(*_userController, _analyticsController, loader);
    else if (loader)
        loader->OpenScene(SceneNames::Menu, SceneTransition::Black);
    if (_userController) _userController->IncreaseSessionCount();
}
