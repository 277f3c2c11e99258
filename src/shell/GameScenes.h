#pragma once
// The game's three scenes and what they are built of: the starter scene with the persistent
// registry and the loading screen, the menu, and the gameplay scene.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/CreativeSettings.h"

struct BattleContext;
class CanvasGroup;
class ControllerManager;
class GameObject;
struct MenuContext;
class RectTransform;
class Scene;
class TabBarUI;
class Transform;

/// Settings for the service stand-ins and the autoplay bot, from the command line or a test.
struct GameServiceOptions {
    /// The capture mode's settings; only a capture build (VELMORA_CAPTURE_MODE) sets them.
    std::optional<CreativeSettings> Capture;
    /// A capture build's recording: a scripted director plays the footage.
    bool CaptureDirector = false;
    float AnalyticsReadyAfter = 0.5f;  ///< seconds; negative: the service never answers
    bool AnalyticsUnavailable = false;
    std::string RemoteConfigFile;
    float RemoteConfigDelay = 0.8f;
    bool RemoteConfigFails = false;
    /// The backend ("http://host:port"); "" keeps the host of data/settings/services.json.
    std::string BackendUrl;
    /// The device has no network: reachability stays offline and every request fails at once.
    bool Offline = false;
    /// Folder of the service journal file; "" keeps the journal in memory only.
    std::string JournalFolder;
    // Ad stand-in: data/settings/services.json ("Ads"), each of these overriding it when given.
    std::optional<float> AdsStartAfter;  ///< seconds until the ad SDK starts; negative: never
    std::optional<float> AdsFill;        ///< chance 0..1 that a load finds an ad, every kind
    std::optional<float> AdsRewardedFill;
    std::optional<float> AdsInterstitialFill;
    std::optional<float> AdsLatency;      ///< seconds a load takes, every kind
    std::optional<float> AdsFailDisplay;  ///< chance 0..1 that showing an ad fails
    std::optional<double> AdsRevenue;     ///< US dollars per impression, every kind
    /// The advert overlay closes itself when its time is up (headless and tests); the window
    /// leaves it to the player.
    bool AdsAutoClose = true;
    /// This build ships the interstitial fill switch on in its configuration defaults.
    bool InterstitialFillDefault = false;
    // Store stand-in: data/settings/services.json ("Store"), each of these overriding it when given.
    std::optional<std::string> StoreAnswer;  ///< "ask", "approve" or "cancel": who answers the sheet
    std::optional<std::string> StoreNext;    ///< "normal", "decline", "deferred" or "twice"
    std::optional<float> StoreInitSeconds;   ///< seconds until the store answers; negative: never
    bool StoreInitFails = false;
    /// Without a window nobody can tap the sheet: the settings' answer ("approve" unless told)
    /// answers it. The window leaves it to the player unless StoreAnswer says otherwise.
    bool StoreAutoAnswer = true;
    /// Folder of the store's key pair and ledger; "" keeps them in memory (tests).
    std::string StoreFolder;
    bool Autoplay = false;
    /// Notification permission answer; unset: from data/settings/services.json.
    int NotificationsGranted = -1;
    /// Rumbles a game controller (strength 0 to 1, milliseconds); unset: haptics only journaled.
    std::function<bool(float, int)> Rumble;
    /// Gold the autoplay bot adds to each battle it plays, as the development gold key does (0: none).
    double AutoplayGold = 0.0;
    /// The autoplay bot buys this product once in the store first ("" buys nothing).
    std::string AutoplayBuy;
};

/// Checks the design data and registers the three scenes; false with a message naming the file,
/// record and field when the data has an error.
bool RegisterGameScenes(const GameServiceOptions& options, std::string* error);

namespace GameScenes {
/// The persistent registry object with every app-wide controller, wired.
GameObject* BuildRegistry(const GameServiceOptions& options);
void BuildStarterScene(Scene& scene, const GameServiceOptions& options);
void BuildMenuScene(Scene& scene);
/// Height of the menu's bottom tab bar, in canvas units.
inline constexpr float TAB_BAR_HEIGHT = 170.0f;
/// The menu's bottom bar of five tabs over `pages` (in tab order).
TabBarUI* BuildTabBar(const MenuContext& context, Transform* parent, const std::vector<CanvasGroup*>& pages,
                      RectTransform* storeContent);
/// The battle's app-wide collaborators as the registry holds them (the scene's part left empty).
BattleContext BattleContextOf(const ControllerManager& registry);
void BuildGameplayScene(Scene& scene);
}  // namespace GameScenes
