#pragma once
// A battle crowded for measuring: the frame benchmark and the web page's crowd setting fill the
// current level with a given number of characters, half a side each, spread over two bands at the
// density of the benchmark's 300-character crowd, and make them unkillable so that the crowd keeps
// fighting for as long as it is measured.

class GameResources;
class Level;
class SpawnController;

namespace BattleCrowd {
/// Fills `level` and the army up to `count` characters in all (the ones already there count).
void Fill(SpawnController& army, Level& level, const GameResources& resources, int count);
}  // namespace BattleCrowd
