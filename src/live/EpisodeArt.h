#pragma once
// Draws an episode's picture and its crown multiplier line the same way on the battle page's
// button and in the episode picker.

#include <string>

class EconomyController;
class GameResources;
class Image;

namespace EpisodeArt {
/// Draws the episode's picture into `picture` from its record (records repeat past the last one):
/// its colours, scenery placed by the episode's number and a figure per enemy kind. Painting again
/// replaces the picture.
void Paint(Image* picture, const GameResources& resources, int episode);
/// "<sprite=0> x " and the episode's crown multiplier.
std::string CrownMultiplierText(const EconomyController* economy, int episode);
}  // namespace EpisodeArt
