#pragma once
// The three scenes of the game.

namespace SceneNames {
inline constexpr const char* Starter = "StarterScene";
inline constexpr const char* Menu = "MenuScene";
inline constexpr const char* Gameplay = "GameplayScene";
}  // namespace SceneNames
