#include "economy/PotionLevels.h"

std::int32_t PotionLevels::RaisePotionLevel(const std::string& upgrade) {
    const std::int32_t level = PotionLevel(upgrade) + 1;
    PotionUpgradeLevelsDictionary.Set(upgrade, level);
    return level;
}
