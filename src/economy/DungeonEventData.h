#pragma once
// Design data of one dungeon-event stage, indexed by the player's dungeon stage.

#include <vector>

#include "economy/BigAmount.h"
#include "platform/math/Color.h"

struct UnitData;

struct DungeonEventData {
    Color EnemyColor;
    /// Records owned by the catalogue.
    std::vector<const UnitData*> Enemies;
    /// Strength factor of the stage.
    BigAmount StartHP;
    /// Enemies the stage sends.
    int EnemyCount = 0;
};
