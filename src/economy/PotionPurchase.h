#pragma once
// The potion upgrades' rules, shared by the menu's potions page and the simulator: each unit kind's
// chain of upgrades in catalogue order, an upgrade opening once the one before it has reached level 3,
// and buying one level for potions at the economy's potion price.

#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/Currency.h"

class GameResources;
class UserController;
struct PotionUnitUpgradeData;

class PotionPurchase {
public:
    /// Level the previous upgrade of a chain must pass (be above) for the next one to open.
    static constexpr int UNLOCK_PREVIOUS_LEVEL = 2;
    /// What potion upgrades are paid with.
    static constexpr Currency CURRENCY = Currency::Potion;

    enum class Result {
        Success,
        NotEnough,
        Maxed,
        /// The previous upgrade of the chain is below level 3.
        NotAvailable,
    };

    PotionPurchase(UserController& user, const GameResources& resources)
        : _user(user), _resources(resources) {}

    /// The player kind's name from the catalogue (tab i is unit id i); "" for a tab with no kind.
    static std::string UnitPrefix(const GameResources& resources, int unitPageTab);
    /// The potion upgrades of a unit kind, in catalogue order: those whose name begins with its name.
    static std::vector<const PotionUnitUpgradeData*> GetUnitPotionUpgrades(const GameResources& resources,
                                                                           int unitPageTab);
    std::vector<const PotionUnitUpgradeData*> GetChain(int unitPageTab) const {
        return GetUnitPotionUpgrades(_resources, unitPageTab);
    }
    /// The upgrade's position in its chain (0 to 4), and the one before it (null for the first).
    int GetOrder(const PotionUnitUpgradeData& upgrade) const;
    const PotionUnitUpgradeData* GetPrevious(const PotionUnitUpgradeData& upgrade) const;

    /// The upgrade has an entry in the profile.
    bool IsBought(const PotionUnitUpgradeData& upgrade) const;
    /// The entry's level, 0 without one.
    int GetLevel(const PotionUnitUpgradeData& upgrade) const;
    bool IsMaxed(const PotionUnitUpgradeData& upgrade) const;
    /// First in its chain, or the previous upgrade above level 2.
    bool IsAvailable(const PotionUnitUpgradeData& upgrade) const;
    /// Potion price of the next level (of level 0 while the upgrade waits for the previous one).
    BigAmount GetCost(const PotionUnitUpgradeData& upgrade) const;
    /// Available, below the top level, and the potions pay the price.
    bool CanBuy(const PotionUnitUpgradeData& upgrade) const;
    /// Raises the upgrade one level (creating its entry at 1) and takes the price from the potions.
    Result Buy(const PotionUnitUpgradeData& upgrade);

private:
    UserController& _user;
    const GameResources& _resources;
};
