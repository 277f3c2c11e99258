#pragma once
// Design data of one potion upgrade of a unit kind; only Base and GrowthRate of its curve count.

#include <string>

#include "economy/PolynomialData.h"
#include "economy/PotionUpgrade.h"

struct PotionUnitUpgradeData {
    PotionUpgrade Upgrade = PotionUpgrade::WarriorPower;
    std::string Title;
    std::string Description;
    PolynomialData ValuePolynomialData;
    int MaxLevel = 10;
};
