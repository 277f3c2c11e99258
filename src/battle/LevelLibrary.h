#pragma once
// The authored levels of the game, by resource path: read and checked once from the data folder,
// and built into level objects (areas, spawn point, authored enemies, then generated enemies).

#include <string>
#include <vector>

#include "battle/BattleContext.h"
#include "battle/LevelData.h"
#include "economy/DataLoadResult.h"

class GameObject;
class GameResources;
class Level;
struct UnitData;

class LevelLibrary {
public:
    static constexpr int EPISODE_LEVEL_COUNT = 30;
    static constexpr int BOSS_LEVEL_COUNT = 7;
    /// Placed enemies plus the spawn areas' cells (one generated enemy each) a level may hold.
    static constexpr int MAX_LEVEL_ENEMIES = 300;
    static constexpr int MAX_SPAWN_AREAS = 16;

    /// Every resource path the game loads: "Levels/Level1".."Levels/Level30",
    /// "BossLevel/Level1".."BossLevel/Level7", "DungeonLevel/Level1".
    static std::vector<std::string> ResourcePaths();
    /// Reads and checks every level file under `dataDir`; on a fault nothing is kept and the result
    /// lists every broken level, each error naming the file, the record and the field.
    static DataLoadResult Load(const std::string& dataDir, const GameResources& resources);
    /// Checks one level's JSON text (`path` is its resource path, for messages).
    static DataLoadResult Parse(const std::string& path, const std::string& text,
                                const GameResources& resources, LevelData& out);
    /// The level at that resource path. Levels not yet loaded are loaded first from the game's data
    /// folder with `resources` when it is given.
    static const LevelData* Find(const std::string& resourcePath, const GameResources* resources = nullptr);
    static bool IsLoaded();
    static void Clear();
    /// Builds the level object (at the origin) for the battle of `context` and generates its enemies
    /// from `pool`.
    static Level* Instantiate(const LevelData& data, const std::vector<const UnitData*>& pool,
                              const BattleContextPtr& context);
};
