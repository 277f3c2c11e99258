#pragma once
// The workshop's part of the profile: the level of each bought upgrade (by `WorkshopUpgrade` name)
// and the titles of the unlocked groups in unlock order.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/OrderedMap.h"

struct WorkshopProgress {
    /// WorkshopUpgrade name to level.
    OrderedMap<std::string, std::int32_t> WorkshopLevelDictionary;
    /// Titles of unlocked workshop groups, in unlock order.
    std::vector<std::string> UnlockedWorkshopGroups;

    /// The upgrade's level; 0 when it has no entry.
    std::int32_t WorkshopLevel(const std::string& upgrade) const {
        return WorkshopLevelDictionary.GetOr(upgrade, 0);
    }
    bool IsGroupUnlocked(const std::string& title) const;
    /// Adds the group's title at the end of the unlock order and an entry at level 0 for each of its
    /// upgrades without one (a level already held is kept). False when the group was unlocked already.
    bool UnlockGroup(const std::string& title, const std::vector<std::string>& upgrades);

    bool operator==(const WorkshopProgress&) const = default;
};
