#pragma once
// The start-up sequence: load the profile, start the services, then wait until remote
// configuration has been applied or 6 seconds have passed, whichever comes first, and fade into
// the menu (or, on a very first start with onboarding on, straight into a first run).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TimerHandle.h"

class AdvertisementController;
class AnalyticsController;
class ConfigController;
class FunctionsController;
class GameResources;
class SceneLoadingController;
class SessionController;
class UserController;

/// The app-wide controllers the start-up sequence starts, in the order it starts them.
struct StarterCollaborators {
    UserController& User;
    GameResources& Resources;
    AdvertisementController& Ads;
    SessionController& Session;
    FunctionsController& Functions;
    AnalyticsController& Analytics;
    ConfigController& Config;
    SceneLoadingController& SceneLoading;
};

class StarterSceneController : public Component {
public:
    /// Raised once when the game is about to leave the starter scene.
    Event<> GameReady;
    static constexpr float START_WAIT_SECONDS = 6.0f;

    explicit StarterSceneController(const StarterCollaborators& with) : _with(with) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnRemoteConfigReady(bool isFetched);
    bool IsGameStarted() const { return _gameStarted; }

private:
    void StartGame();
    bool IsOnboardingEnabled() const;

    StarterCollaborators _with;
    // Set when the sequence starts.
    UserController* _userController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    Subscription _remoteConfig;
    TimerHandle _startWait;
    bool _gameStarted = false;
};
