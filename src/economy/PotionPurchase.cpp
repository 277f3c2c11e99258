#include "economy/PotionPurchase.h"

#include <string>

#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/PotionUpgrade.h"
#include "economy/UserController.h"

std::string PotionPurchase::UnitPrefix(const GameResources& resources, int unitPageTab) {
    if (!resources.IsPlayerUnit(unitPageTab)) return "";
    return resources.GetUnitData(unitPageTab).Name;
}

std::vector<const PotionUnitUpgradeData*> PotionPurchase::GetUnitPotionUpgrades(
    const GameResources& resources, int unitPageTab) {
    std::vector<const PotionUnitUpgradeData*> chain;
    if (!resources.IsPlayerUnit(unitPageTab)) return chain;
    for (const PotionUnitUpgradeData& data : resources.PotionUnitUpgradeDatas())
        if (resources.GetPotionUnitId(data.Upgrade) == unitPageTab) chain.push_back(&data);
    return chain;
}

int PotionPurchase::GetOrder(const PotionUnitUpgradeData& upgrade) const {
    for (int tab = 0; tab < _resources.TotalUnit(); ++tab) {
        const std::vector<const PotionUnitUpgradeData*> chain = GetChain(tab);
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == &upgrade) return static_cast<int>(i);
    }
    return 0;
}

const PotionUnitUpgradeData* PotionPurchase::GetPrevious(const PotionUnitUpgradeData& upgrade) const {
    for (int tab = 0; tab < _resources.TotalUnit(); ++tab) {
        const std::vector<const PotionUnitUpgradeData*> chain = GetChain(tab);
        for (size_t i = 1; i < chain.size(); ++i)
            if (chain[i] == &upgrade) return chain[i - 1];
    }
    return nullptr;
}

bool PotionPurchase::IsBought(const PotionUnitUpgradeData& upgrade) const {
    return _user.GetCurrentUser().HasPotionLevel(PotionUpgradeName(upgrade.Upgrade));
}

int PotionPurchase::GetLevel(const PotionUnitUpgradeData& upgrade) const {
    return _user.GetCurrentUser().PotionLevel(PotionUpgradeName(upgrade.Upgrade));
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
    return IsAvailable(upgrade) && !IsMaxed(upgrade) && _user.CanAfford(CURRENCY, GetCost(upgrade));
}

PotionPurchase::Result PotionPurchase::Buy(const PotionUnitUpgradeData& upgrade) {
    if (!IsAvailable(upgrade)) return Result::NotAvailable;
    if (IsMaxed(upgrade)) return Result::Maxed;
    const BigAmount price = GetCost(upgrade);
    if (!_user.CanAfford(CURRENCY, price)) return Result::NotEnough;
    PotionLevels levels = _user.GetCurrentUser();
    levels.RaisePotionLevel(PotionUpgradeName(upgrade.Upgrade));
    _user.Pay(CURRENCY, price);
    _user.SetPotionUpgradeLevelsDictionary(levels.PotionUpgradeLevelsDictionary);
    return Result::Success;
}
