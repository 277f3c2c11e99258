#pragma once
// What the menu's pages, popups and their elements use, handed to each when it is made: the
// app-wide controllers (named as the registry names them) and the menu scene's economy. The scene
// builders fill it; nothing in the menu looks its collaborators up.

class AdvertisementController;
class AnalyticsController;
class AudioController;
class ConfigController;
class CountryFlagController;
class EconomyController;
class FunctionsController;
class GameResources;
class LevelAnalyticsController;
class NetworkController;
class NotificationController;
class PurchaseController;
class PurchaseRestorer;
class PWPopupController;
class SceneLoadingController;
class ServicesCoreController;
class SessionController;
class SettingsController;
class SocialController;
class TrackingController;
class UserController;
class VibrationController;

struct MenuContext {
    ::UserController* UserController = nullptr;
    ::GameResources* GameResources = nullptr;
    ::PWPopupController* PopupController = nullptr;
    ::ConfigController* ConfigController = nullptr;
    ::SceneLoadingController* SceneLoadingController = nullptr;
    ::SettingsController* SettingsController = nullptr;
    ::AudioController* AudioController = nullptr;
    ::AdvertisementController* AdvertisementController = nullptr;
    ::AnalyticsController* AnalyticsController = nullptr;
    ::VibrationController* VibrationController = nullptr;
    ::NetworkController* NetworkController = nullptr;
    ::PurchaseController* PurchaseController = nullptr;
    /// The store's restore; absent (null) when no store is connected.
    ::PurchaseRestorer* PurchaseRestorer = nullptr;
    /// The menu scene's economy; null in the popups, which are made once for the whole app and
    /// are handed the economy when they are shown.
    ::EconomyController* EconomyController = nullptr;

    /// Whether every collaborator the menu cannot work without is there (the economy aside).
    bool IsWired() const {
        return UserController && GameResources && PopupController && ConfigController &&
               SceneLoadingController && SettingsController && AudioController && AdvertisementController &&
               AnalyticsController && VibrationController && NetworkController && PurchaseController;
    }
};
