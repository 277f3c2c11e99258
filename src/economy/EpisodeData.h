#pragma once
// Design data of one episode: the enemy tint and the enemy kinds its levels draw from.
// Episode 1 is the catalogue's first entry.

#include <string>
#include <vector>

#include "platform/math/Color.h"

struct UnitData;

struct EpisodeData {
    Color EnemyColor;
    /// Records owned by the catalogue.
    std::vector<const UnitData*> Enemies;
    std::string Sprite;
};
