#pragma once
// The game's three scenes and what they are built of: the starter scene with the persistent
// registry and the loading screen, the menu, and the gameplay scene.

#include <functional>
#include <string>

class GameObject;
class Scene;

/// Settings for the service stand-ins and the autoplay bot, from the command line or a test.
struct GameServiceOptions {
    float AnalyticsReadyAfter = 0.5f;  ///< seconds; negative: the service never answers
    bool AnalyticsUnavailable = false;
    std::string RemoteConfigFile;
    float RemoteConfigDelay = 0.8f;
    bool RemoteConfigFails = false;
    bool Autoplay = false;
    /// Notification permission answer; unset: from data/settings/services.json.
    int NotificationsGranted = -1;
    /// Rumbles a game controller (strength 0 to 1, milliseconds); unset: haptics only journaled.
    std::function<bool(float, int)> Rumble;
};

/// Checks the design data and registers the three scenes; false with a message naming the file,
/// record and field when the data has an error.
bool RegisterGameScenes(const GameServiceOptions& options, std::string* error);

namespace GameScenes {
/// The persistent registry object with every app-wide controller, wired.
GameObject* BuildRegistry(const GameServiceOptions& options);
void BuildStarterScene(Scene& scene, const GameServiceOptions& options);
void BuildMenuScene(Scene& scene);
void BuildGameplayScene(Scene& scene);
}  // namespace GameScenes
