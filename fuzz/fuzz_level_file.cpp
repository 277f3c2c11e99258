// A level file (data/Levels/LevelN.json and its kind): any text is a checked level or a list of
// errors, never a crash, and a level that passes holds only what a battle can carry.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "battle/LevelLibrary.h"
#include "economy/GameResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    static const GameResources* resources = [] {
        auto* loaded = new GameResources();
        if (!loaded->Load(VELMORA_SOURCE_DATA_DIR).Ok) std::abort();
        return loaded;
    }();
    LevelData level;
    if (!LevelLibrary::Parse("Levels/Level1", FuzzSupport::Text(data, size), *resources, level).Ok) return 0;
    if (level.SpawnAreas.size() > static_cast<size_t>(LevelLibrary::MAX_SPAWN_AREAS)) std::abort();
    if (level.Enemies.size() > static_cast<size_t>(LevelLibrary::MAX_LEVEL_ENEMIES)) std::abort();
    for (const LevelData::Enemy& enemy : level.Enemies)
        if (!std::isfinite(enemy.Position.x) || !std::isfinite(enemy.Position.y) ||
            !std::isfinite(enemy.Rotation))
            std::abort();
    return 0;
}
