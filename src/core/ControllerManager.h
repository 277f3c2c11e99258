#pragma once
// The persistent registry of app-wide controllers. It configures the device when it is created,
// survives every scene change, and is where every component takes its collaborators from.

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

class AdvertisementController;
class AnalyticsController;
class ConfigController;
class GameResources;
class PWPopupController;
class SceneLoadingController;
class SessionController;
class SettingsController;
class UserController;
class EpisodeReporter;

class ControllerManager : public Component {
public:
    static inline ControllerManager* Instance = nullptr;
    /// Screen size in pixels as found at start, before any change.
    static inline Vector2 OrginalResolution{};

    // App-wide controllers, set by the starter scene's builder.
    ::AnalyticsController* AnalyticsController = nullptr;
    ::UserController* UserController = nullptr;
    ::ConfigController* ConfigController = nullptr;
    ::SceneLoadingController* SceneLoadingController = nullptr;
    ::SettingsController* SettingsController = nullptr;
    ::PWPopupController* PopupController = nullptr;
    ::AdvertisementController* AdvertisementController = nullptr;
    ::SessionController* SessionController = nullptr;
    ::GameResources* GameResources = nullptr;
    /// The episode report to the backend; empty when no service provides it.
    ::EpisodeReporter* EpisodeReporter = nullptr;

    /// The registry silences the diagnostic log at start-up; `--verbose` keeps it on.
    static inline bool KeepLogOn = false;

    void Awake() override;
    void OnDestroy() override;
    /// Runs the whole start-up again with a fresh registry.
    void RestartGame();

private:
    bool _isInstance = false;
};
