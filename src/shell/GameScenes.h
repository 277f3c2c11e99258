#pragma once
// The game's three scenes and what they are built of: the starter scene with the persistent
// registry and the loading screen, the menu, and the gameplay scene.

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
    /// Gold the autoplay bot adds to each battle it plays, as the development gold key does (0: none).
    double AutoplayGold = 0.0;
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
