#pragma once
// The persistent registry of app-wide controllers. It configures the device when it is created and
// survives every scene change; the scene builders take from it what they hand each object they make.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Vector2.h"

class AdvertisementController;
class AnalyticsController;
class AudioController;
class ConfigController;
class CountryFlagController;
class FunctionsController;
class GameResources;
class LevelAnalyticsController;
class NetworkController;
class NotificationController;
class PurchaseRestorer;
class PWPopupController;
class PurchaseController;
class SceneLoadingController;
class ServiceJournal;
class ServicesCoreController;
class SessionController;
class SettingsController;
class SocialController;
class TrackingController;
class UserController;
class VibrationController;

class ControllerManager : public Component {
public:
    static inline ControllerManager* Instance = nullptr;
    /// Screen size in pixels as found at start, before any change ("Orginal" is the name's old spelling).
    static inline Vector2 OrginalResolution{};

    // App-wide controllers, set by the starter scene's builder, in the start-up order.
    ::AnalyticsController* AnalyticsController = nullptr;
    ::SocialController* SocialController = nullptr;
    ::UserController* UserController = nullptr;
    ::ConfigController* ConfigController = nullptr;
    ::SceneLoadingController* SceneLoadingController = nullptr;
    ::AudioController* AudioController = nullptr;
    ::SettingsController* SettingsController = nullptr;
    ::PWPopupController* PopupController = nullptr;
    ::AdvertisementController* AdvertisementController = nullptr;
    ::VibrationController* VibrationController = nullptr;
    ::NetworkController* NetworkController = nullptr;
    ::NotificationController* NotificationController = nullptr;
    ::TrackingController* TrackingController = nullptr;
    ::CountryFlagController* CountryFlagController = nullptr;
    ::LevelAnalyticsController* LevelAnalyticsController = nullptr;
    ::SessionController* SessionController = nullptr;
    ::FunctionsController* FunctionsController = nullptr;
    ::GameResources* GameResources = nullptr;
    /// The store's restore, as the settings screens reach it; null until a store is wired.
    ::PurchaseRestorer* PurchaseRestorer = nullptr;
    ::ServicesCoreController* ServicesCoreController = nullptr;
    ::PurchaseController* PurchaseController = nullptr;

    /// What the game asked of its outside services (events, crash lines, SDK calls).
    std::shared_ptr<::ServiceJournal> Journal;

    /// Opens the menu's cloud-save section when the settings ask; lives as long as this registry.
    Subscription CloudSectionOpener;

    /// The registry silences the diagnostic log at start-up; `--verbose` keeps it on.
    static inline bool KeepLogOn = false;

    void Awake() override;
    void OnDestroy() override;
    /// Losing focus (the app going to the background) writes what is pending to disk.
    void OnApplicationFocus(bool hasFocus) override;
    /// Runs the whole start-up again with a fresh registry.
    void RestartGame();

private:
    bool _isInstance = false;
};
