#pragma once
// Draws an episode's picture and its crown multiplier line the same way on the battle page's
// button and in the episode picker.

#include <string>

class EconomyController;
class GameResources;
class Image;

namespace EpisodeArt {
/// Tints `picture` with the episode's colour from `resources` (records repeat past the last one).
void Paint(Image* picture, const GameResources& resources, int episode);
/// "<sprite=0> x " and the episode's crown multiplier.
std::string CrownMultiplierText(const EconomyController* economy, int episode);
}  // namespace EpisodeArt
