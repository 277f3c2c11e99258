#pragma once
// A level object: its number, its spawn areas, the spawn point and its enemies. While it is being
// built it fills its spawn areas with generated enemies; on its first frame it initialises them and
// announces the start; every frame it checks whether the level has been cleared.

#include <cstdint>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "combat/Battlefield.h"
#include "combat/CharacterList.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Vector2.h"

class Character;
class GameObject;
class SpawnArea;
class Transform;
struct UnitData;

class Level : public Component {
public:
    explicit Level(BattleContextPtr context) : _context(std::move(context)) {}

    static inline Event<> LevelLoaded;
    static inline Event<>& LevelCompleted = Battlefield::LevelCleared;

    /// Spacing of the grid on which enemies are generated, world units.
    static constexpr float CELL_SPACING = 0.5f;
    /// Distance of the outer cells from the area's edges.
    static constexpr float CELL_INSET = 0.2f;
    /// Levels per episode; level 30 fills every cell.
    static constexpr int GENERATION_LEVELS = 30;
    /// The fewest enemies a level with room generates.
    static constexpr int MIN_GENERATED = 4;

    /// The level's number, from its name's trailing digits.
    int No = 1;
    /// The level's enemies (authored, generated and, in the dungeon, spawned).
    CharacterList Characters;
    /// The battle the level's enemies fight in (set by the level controller when it makes it).
    Ref<Battlefield> Field;
    std::vector<SpawnArea*> SpawnAreas;
    /// Centre of the dungeon spawn circle, and where the army stands in the dungeon.
    Transform* SpawnTransform = nullptr;
    /// Gold value of the level (kills plus the level bonus), for the in-battle cash offer.
    BigAmount CalculatedCash;

    /// Authoring: refills Characters and SpawnAreas from the children and No from the name.
    void AssignCharacters();
    /// Fills the spawn areas from `pool` (see GetMaxSpawnCount for the grid).
    void GenerateLevel(const std::vector<const UnitData*>& pool);
    /// Generates `count` enemies (at most one per cell) at shuffled cells of `spawnArea`.
    void SpawnRandomMobs(const SpawnArea& spawnArea, const std::vector<const UnitData*>& unitDatas,
                         int count);
    /// Cells of the 0.5-unit grid that fit the area.
    static int GetMaxSpawnCount(Vector2 areaSize);
    int CalculateTotalSpawnCapacity() const;
    /// How many enemies each area gets (in area order) for `count` enemies in total.
    static std::vector<int> DistributeSpawnCounts(const std::vector<int>& capacities, int count);
    /// Enemies a level numbered `no` generates with the given total capacity.
    static int GetGeneratedCount(int no, int totalCapacity);
    /// Positions of an area's cells relative to the level, left to right from the top-left, then down.
    static std::vector<Vector2> GetCellPositions(Vector2 areaCenter, Vector2 areaSize);

    void SetCalculatedCash();
    /// Raises LevelCompleted.
    void CompleteLevel();
    /// Every enemy is dead (an empty list counts); in the dungeon also every enemy has been sent.
    bool IsLevelCompleted() const;
    bool IsMarkedCompleted() const { return _isCompleted; }

    /// Builds an enemy of `unitData` from its object template under `parent` (null: scene root).
    static Character* InstantiateEnemy(const UnitData& unitData, Transform* parent);

    void Start() override;
    void Update() override;

private:
    BattleContextPtr _context;
    bool _isCompleted = false;
};
