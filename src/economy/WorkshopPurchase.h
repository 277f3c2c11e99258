#pragma once
// The workshop's purchases, shared by the menu's workshop page and the simulator: granting the free
// starter groups, buying one level of an upgrade and unlocking the next group of a category, all
// paid with the profile's crowns at the economy's workshop prices.

#include <functional>
#include <optional>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/Currency.h"
#include "economy/WorkshopCategory.h"

class EconomyController;
class GameResources;
class UserController;
struct WorkshopUpgradeData;
struct WorkshopUpgradeGroupData;

class WorkshopPurchase {
public:
    /// What upgrades and groups are paid with.
    static constexpr Currency CURRENCY = Currency::Crown;

    enum class Result {
        Success,
        NotEnough,
        /// The upgrade is at its highest level.
        Maxed,
        /// The upgrade's group is not unlocked, or the group is not its category's next offer.
        NotAvailable,
    };

    WorkshopPurchase(UserController& user, const EconomyController& economy, const GameResources& resources)
        : _user(user), _economy(economy), _resources(resources) {}

    /// Called after each bought level with the upgrade and its new level (the analytics report).
    std::function<void(const WorkshopUpgradeData&, int newLevel)> UpgradeBought;

    /// Gives the profile every "000" group not yet unlocked, its upgrades without a level at level 0.
    void GrantStarterGroups();

    /// The upgrade's level in the profile (0 when it has none).
    int GetLevel(const WorkshopUpgradeData& upgrade) const;
    /// Crown price of the upgrade's next level; none at its highest level.
    std::optional<BigAmount> GetUpgradeCost(const WorkshopUpgradeData& upgrade) const;
    /// The upgrade belongs to a group the profile has unlocked.
    bool IsUnlocked(const WorkshopUpgradeData& upgrade) const;
    /// The crowns pay the upgrade's next level (false at its highest level).
    bool CanBuy(const WorkshopUpgradeData& upgrade) const;
    /// Raises the upgrade one level and takes its price from the crowns.
    Result BuyUpgrade(const WorkshopUpgradeData& upgrade);

    /// The next group a category offers for unlocking, or null when every group is unlocked.
    const WorkshopUpgradeGroupData* GetNextGroup(WorkshopCategory category) const;
    /// The crowns pay the group's unlock price.
    bool CanUnlock(const WorkshopUpgradeGroupData& group) const;
    /// Unlocks the group, which must be its category's next offer (its upgrades at level 0), and takes
    /// its price from the crowns.
    Result UnlockGroup(const WorkshopUpgradeGroupData& group);

    /// The upgrades of the unlocked groups, in unlock order, each once.
    std::vector<const WorkshopUpgradeData*> GetUnlockedUpgrades() const;

private:
    bool IsGroupUnlocked(const WorkshopUpgradeGroupData& group) const;

    UserController& _user;
    const EconomyController& _economy;
    const GameResources& _resources;
};
