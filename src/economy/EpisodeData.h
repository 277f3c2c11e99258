#pragma once
// Design data of one episode: the enemy tint and the enemy kinds its levels draw from.
// Episode 1 is the catalogue's first entry.

#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "platform/math/Color.h"

struct UnitData;

/// A one-time reward of the episode: the first run of a profile that reaches `Level` (past the
/// episode's best level so far) is paid `Gold` on arrival.
struct EpisodeMilestone {
    int Level = 0;
    BigAmount Gold;
};

struct EpisodeData {
    Color EnemyColor;
    /// Records owned by the catalogue.
    std::vector<const UnitData*> Enemies;
    std::string Sprite;
    /// By rising level; optional in the data (none: the episode pays only its usual rewards).
    std::vector<EpisodeMilestone> Milestones;
};
