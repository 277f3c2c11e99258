#pragma once
// A group of workshop upgrades unlocked as a whole with crowns. Groups whose asset name begins
// with "000" are the free starter groups and are never offered for unlocking.

#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/WorkshopCategory.h"

struct WorkshopUpgradeData;

struct WorkshopUpgradeGroupData {
    /// Name the data item is stored under.
    std::string AssetName;
    ::WorkshopCategory WorkshopCategory = ::WorkshopCategory::Attack;
    /// Display name, and the group's key in the player profile.
    std::string Title;
    /// Crown price of unlocking the group.
    BigAmount Cost;
    /// The upgrades it opens, in display order; records owned by the catalogue.
    std::vector<const WorkshopUpgradeData*> WorkshopUpgradeDatas;

    bool IsStarter() const { return AssetName.rfind("000", 0) == 0; }
};
