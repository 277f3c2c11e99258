/*
 * Applies the rules for buying potion upgrades. A unit kind's chain is picked out of the catalogue
 * by name prefix, and an upgrade's place in it decides both its price and which upgrade must be
 * raised first. Levels and potions live in the user controller; this class keeps no copy, so each
 * query reflects the current profile. Buy repeats the checks of CanBuy one by one to report which
 * of them failed.
 */
#include "economy/PotionPurchase.h"

#include <cstring>

#include "economy/CurrencyCheck.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/PotionUpgrade.h"
#include "economy/UserController.h"

const char* PotionPurchase::UnitPrefix(int unitPageTab) {
    static constexpr const char* NAMES[] = {"Warrior", "Archer", "Blade", "Wizard", "Healer"};
    if (unitPageTab < 0 || unitPageTab >= GameResources::TOTAL_UNIT) return "";
    return NAMES[unitPageTab];
}

std::vector<const PotionUnitUpgradeData*> PotionPurchase::GetUnitPotionUpgrades(
    const GameResources& resources, int unitPageTab) {
    std::vector<const PotionUnitUpgradeData*> chain;
    const char* prefix = UnitPrefix(unitPageTab);
    // An empty prefix would match every upgrade, since strncmp over zero characters returns 0, so
    // an unknown tab must stop here.
    if (!*prefix) return chain;
    for (const PotionUnitUpgradeData& data : resources.PotionUnitUpgradeDatas())
        if (std::strncmp(PotionUpgradeName(data.Upgrade), prefix, std::strlen(prefix)) == 0)
            chain.push_back(&data);
    return chain;
}

// Matches by address, so `upgrade` must be the catalogue's own record; a copy is not found and
// gets 0, the same as the first in a chain.
int PotionPurchase::GetOrder(const PotionUnitUpgradeData& upgrade) const {
    for (int tab = 0; tab < GameResources::TOTAL_UNIT; ++tab) {
        const std::vector<const PotionUnitUpgradeData*> chain = GetChain(tab);
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == &upgrade) return static_cast<int>(i);
    }
    return 0;
}

const PotionUnitUpgradeData* PotionPurchase::GetPrevious(const PotionUnitUpgradeData& upgrade) const {
    for (int tab = 0; tab < GameResources::TOTAL_UNIT; ++tab) {
        const std::vector<const PotionUnitUpgradeData*> chain = GetChain(tab);
        // Starts at 1 because the first upgrade of a chain has nothing before it.
        for (size_t i = 1; i < chain.size(); ++i)
            if (chain[i] == &upgrade) return chain[i - 1];
    }
    return nullptr;
}

bool PotionPurchase::IsBought(const PotionUnitUpgradeData& upgrade) const {
    return _user.GetCurrentUser().PotionUpgradeLevelsDictionary.Contains(PotionUpgradeName(upgrade.Upgrade));
}

int PotionPurchase::GetLevel(const PotionUnitUpgradeData& upgrade) const {
    return _user.GetCurrentUser().PotionUpgradeLevelsDictionary.GetOr(PotionUpgradeName(upgrade.Upgrade), 0);
}

// A stored level above the maximum also counts as maxed.
bool PotionPurchase::IsMaxed(const PotionUnitUpgradeData& upgrade) const {
    return GetLevel(upgrade) >= upgrade.MaxLevel;
}

bool PotionPurchase::IsAvailable(const PotionUnitUpgradeData& upgrade) const {
    const PotionUnitUpgradeData* previous = GetPrevious(upgrade);
    if (!previous) return true;
    // With the limit at 2, the previous upgrade must have reached level 3.
    return IsBought(*previous) && GetLevel(*previous) > UNLOCK_PREVIOUS_LEVEL;
}

BigAmount PotionPurchase::GetCost(const PotionUnitUpgradeData& upgrade) const {
    const int level = IsAvailable(upgrade) ? GetLevel(upgrade) : 0;
    return EconomyController::GetPotionUpgradeCost(level, GetOrder(upgrade));
}

bool PotionPurchase::CanBuy(const PotionUnitUpgradeData& upgrade) const {
    return IsAvailable(upgrade) && !IsMaxed(upgrade) &&
           CurrencyCheck::CanAfford(_user.GetPotion(), GetCost(upgrade));
}

PotionPurchase::Result PotionPurchase::Buy(const PotionUnitUpgradeData& upgrade) {
    if (!IsAvailable(upgrade)) return Result::NotAvailable;
    if (IsMaxed(upgrade)) return Result::Maxed;
    // Must be taken before the level is raised, as the price depends on the current level: going
    // from 2 to 3 costs the price for level 2.
    const BigAmount price = GetCost(upgrade);
    if (!CurrencyCheck::CanAfford(_user.GetPotion(), price)) return Result::NotEnoughPotions;
    // Edits a local map and hands it back through the setter. GetLevel gives 0 without an entry,
    // so a first purchase stores 1.
    UserController::IntMap levels = _user.GetPotionUpgradeLevelsDictionary();
    levels.Set(PotionUpgradeName(upgrade.Upgrade), GetLevel(upgrade) + 1);
    _user.SetPotion(CurrencyCheck::Pay(_user.GetPotion(), price));
    _user.SetPotionUpgradeLevelsDictionary(levels);
    return Result::Success;
}
