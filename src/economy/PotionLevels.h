#pragma once
// The potions' part of the profile: the level of each bought potion upgrade (by `PotionUpgrade`
// name), in the order they were first bought.

#include <cstdint>
#include <string>

#include "economy/OrderedMap.h"

struct PotionLevels {
    /// PotionUpgrade name to level.
    OrderedMap<std::string, std::int32_t> PotionUpgradeLevelsDictionary;

    /// The upgrade's level; 0 when it has no entry.
    std::int32_t PotionLevel(const std::string& upgrade) const {
        return PotionUpgradeLevelsDictionary.GetOr(upgrade, 0);
    }
    bool HasPotionLevel(const std::string& upgrade) const {
        return PotionUpgradeLevelsDictionary.Contains(upgrade);
    }
    /// One level more (the entry made at 1); the new level.
    std::int32_t RaisePotionLevel(const std::string& upgrade);

    bool operator==(const PotionLevels&) const = default;
};
