#pragma once
// The game's three scenes and what they are built of: the starter scene with the persistent
// registry and the loading screen, the menu, and the gameplay scene.

#include <string>
#include <vector>

class CanvasGroup;
class GameObject;
class RectTransform;
class Scene;
class TabBarUI;
class Transform;

/// Settings for the service stand-ins and the autoplay bot, from the command line or a test.
struct GameServiceOptions {
    float AnalyticsReadyAfter = 0.5f;  ///< seconds; negative: the service never answers
    bool AnalyticsUnavailable = false;
    std::string RemoteConfigFile;
    float RemoteConfigDelay = 0.8f;
    bool RemoteConfigFails = false;
    bool Autoplay = false;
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
TabBarUI* BuildTabBar(Transform* parent, const std::vector<CanvasGroup*>& pages, RectTransform* storeContent);
void BuildGameplayScene(Scene& scene);
}  // namespace GameScenes
