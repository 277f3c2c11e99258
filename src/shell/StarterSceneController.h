#pragma once
// The start-up sequence: load the profile, start the services, then wait until remote
// configuration has been applied or 6 seconds have passed, whichever comes first, and fade into
// the menu (or, on a very first start with onboarding on, straight into a first run).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TimerHandle.h"

class AnalyticsController;
class ConfigController;
class FunctionsController;
class LevelAnalyticsController;
class NetworkController;
class SessionController;
class UserController;

class StarterSceneController : public Component {
public:
    /// Raised once when the game is about to leave the starter scene.
    static inline Event<> GameReady;
    static constexpr float START_WAIT_SECONDS = 6.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnRemoteConfigReady(bool isFetched);
    bool IsGameStarted() const { return _gameStarted; }

private:
    void StartGame();
    static bool IsOnboardingEnabled();

    UserController* _userController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    ConfigController* _configController = nullptr;
    NetworkController* _networkController = nullptr;
    LevelAnalyticsController* _levelAnalyticsController = nullptr;
    FunctionsController* _functionsController = nullptr;
    SessionController* _sessionController = nullptr;
    Subscription _remoteConfig;
    TimerHandle _startWait;
    bool _gameStarted = false;
};
