#pragma once
// What the gameplay scene is built with: the app-wide controllers the battle uses, taken from the
// registry once by the scene's builder, and the scene's own controllers. Every controller, HUD
// element, popup and page of the battle receives it when it is made, so what a class uses shows in
// its signature. The session clears the scene's part when the scene goes, for the popups that
// outlive it on the persistent canvas.

#include <memory>

#include "platform/core/Optional.h"

class AdvertisementController;
class AnalyticsController;
class CameraController;
class ConfigController;
class DungeonMobSpawner;
class EconomyController;
class GameController;
class GameplayUI;
class GameResources;
class LevelAnalyticsController;
class LevelController;
class NetworkController;
class PWPopupController;
class SceneLoadingController;
class SettingsController;
class SpawnController;
class UserController;
class WorldController;

struct BattleContext {
    // App-wide, from the registry; the builder checks that each is there.
    ::UserController* UserController = nullptr;
    ::GameResources* GameResources = nullptr;
    ::ConfigController* ConfigController = nullptr;
    ::PWPopupController* PopupController = nullptr;
    ::SceneLoadingController* SceneLoadingController = nullptr;
    ::AdvertisementController* AdvertisementController = nullptr;
    /// The player's switches (the buy amount, the hold hint); null plays x1 with no hint.
    ::SettingsController* SettingsController = nullptr;
    // Outside services: absent in builds that play without them.
    Optional<::AnalyticsController> AnalyticsController;
    Optional<::LevelAnalyticsController> LevelAnalyticsController;
    Optional<::NetworkController> NetworkController;

    // The scene's own controllers; null once the scene is gone.
    ::GameController* GameController = nullptr;
    ::WorldController* WorldController = nullptr;
    ::LevelController* LevelController = nullptr;
    ::SpawnController* SpawnController = nullptr;
    ::EconomyController* EconomyController = nullptr;
    ::CameraController* CameraController = nullptr;
    ::DungeonMobSpawner* DungeonMobSpawner = nullptr;
    ::GameplayUI* GameplayUI = nullptr;

    /// Forgets the scene's controllers (the scene is being destroyed).
    void ClearScene() { *this = WithoutScene(); }
    BattleContext WithoutScene() const {
        BattleContext app;
        app.UserController = UserController;
        app.GameResources = GameResources;
        app.ConfigController = ConfigController;
        app.PopupController = PopupController;
        app.SceneLoadingController = SceneLoadingController;
        app.AdvertisementController = AdvertisementController;
        app.SettingsController = SettingsController;
        app.AnalyticsController = AnalyticsController;
        app.LevelAnalyticsController = LevelAnalyticsController;
        app.NetworkController = NetworkController;
        return app;
    }
};

/// Shared by the scene's objects; the session owns the writable view.
using BattleContextPtr = std::shared_ptr<const BattleContext>;
