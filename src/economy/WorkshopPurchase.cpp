#include "economy/WorkshopPurchase.h"

#include <algorithm>
#include <string>

#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/UserController.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"
#include "economy/WorkshopUpgradeGroupData.h"

// Can be run repeatedly: groups already unlocked are skipped, and a level the profile already
// holds is kept rather than reset to 0. Both collections are written back even when nothing was
// added.
void WorkshopPurchase::GrantStarterGroups() {
    UserController::IntMap levels = _user.GetWorkshopLevelDictionary();
    std::vector<std::string> groups = _user.GetUnlockedWorkshopGroups();
    for (const WorkshopUpgradeGroupData& group : _resources.WorkshopUpgradeGroups()) {
        if (!group.IsStarter() || std::find(groups.begin(), groups.end(), group.Title) != groups.end())
            continue;
        groups.push_back(group.Title);
        for (const WorkshopUpgradeData* upgrade : group.WorkshopUpgradeDatas) {
            if (!upgrade) continue;
            const std::string key = WorkshopUpgradeName(upgrade->WorkshopUpgrade);
            if (!levels.Contains(key)) levels.Set(key, 0);
        }
    }
    _user.SetWorkshopUpgradeDataLevels(levels);
    _user.SetUnlockedWorkshopUpgradeGroups(groups);
}

int WorkshopPurchase::GetLevel(const WorkshopUpgradeData& upgrade) const {
    return _user.GetCurrentUser().WorkshopLevel(WorkshopUpgradeName(upgrade.WorkshopUpgrade));
}

// The price belongs to the step up from the current level. With a MaxLevel of 10, level 9 still
// has a price and level 10 gives no value.
std::optional<BigAmount> WorkshopPurchase::GetUpgradeCost(const WorkshopUpgradeData& upgrade) const {
    const int level = GetLevel(upgrade);
    if (level >= upgrade.MaxLevel) return std::nullopt;
    return _economy.GetWorkshopUpgradeCost(level, upgrade);
}

bool WorkshopPurchase::IsGroupUnlocked(const WorkshopUpgradeGroupData& group) const {
    return _user.GetCurrentUser().IsGroupUnlocked(group.Title);
}

// Compares addresses, so the argument must be the catalogue's own object; a copy with equal fields
// counts as locked.
bool WorkshopPurchase::IsUnlocked(const WorkshopUpgradeData& upgrade) const {
    for (const WorkshopUpgradeData* u : GetUnlockedUpgrades())
        if (u == &upgrade) return true;
    return false;
}

// The result follows the order in which groups were unlocked. Stored titles the catalogue does not
// know are skipped, as are null entries, and an upgrade shared by two groups is listed once.
std::vector<const WorkshopUpgradeData*> WorkshopPurchase::GetUnlockedUpgrades() const {
    std::vector<const WorkshopUpgradeData*> out;
    for (const std::string& title : _user.GetCurrentUser().UnlockedWorkshopGroups) {
        const WorkshopUpgradeGroupData* group = _resources.GetWorkshopUpgradeGroupData(title);
        if (!group) continue;
        for (const WorkshopUpgradeData* upgrade : group->WorkshopUpgradeDatas)
            if (upgrade && std::find(out.begin(), out.end(), upgrade) == out.end()) out.push_back(upgrade);
    }
    return out;
}

WorkshopPurchase::Result WorkshopPurchase::BuyUpgrade(const WorkshopUpgradeData& upgrade) {
    if (!IsUnlocked(upgrade)) return Result::NotAvailable;
    const std::optional<BigAmount> price = GetUpgradeCost(upgrade);
    if (!price) return Result::Maxed;
    if (!_user.CanAfford(CURRENCY, *price)) return Result::NotEnough;
    const int level = GetLevel(upgrade) + 1;
    UserController::IntMap levels = _user.GetWorkshopLevelDictionary();
    levels.Set(WorkshopUpgradeName(upgrade.WorkshopUpgrade), level);
    _user.SetWorkshopUpgradeDataLevels(levels);
    _user.Pay(CURRENCY, *price);
    if (UpgradeBought) UpgradeBought(upgrade, level);
    return Result::Success;
}

const WorkshopUpgradeGroupData* WorkshopPurchase::GetNextGroup(WorkshopCategory category) const {
    return GameUtilities::GetNextWorkshopUpgradeGroupCategory(_user.GetCurrentUser().UnlockedWorkshopGroups,
                                                              _resources.WorkshopUpgradeGroups(), category);
}

WorkshopPurchase::Result WorkshopPurchase::UnlockGroup(const WorkshopUpgradeGroupData& group) {
    // Groups open one at a time per category, in catalogue order.
    if (group.IsStarter() || IsGroupUnlocked(group) || GetNextGroup(group.WorkshopCategory) != &group)
        return Result::NotAvailable;
    if (!_user.CanAfford(CURRENCY, group.Cost)) return Result::NotEnough;
    std::vector<std::string> upgrades;
    for (const WorkshopUpgradeData* upgrade : group.WorkshopUpgradeDatas)
        if (upgrade) upgrades.push_back(WorkshopUpgradeName(upgrade->WorkshopUpgrade));
    // A level the profile already holds is kept: unlocking never takes a bought level away.
    WorkshopProgress workshop = _user.GetCurrentUser();
    workshop.UnlockGroup(group.Title, upgrades);
    _user.SetUnlockedWorkshopUpgradeGroups(workshop.UnlockedWorkshopGroups);
    _user.SetWorkshopUpgradeDataLevels(workshop.WorkshopLevelDictionary);
    _user.Pay(CURRENCY, group.Cost);
    return Result::Success;
}

bool WorkshopPurchase::CanBuy(const WorkshopUpgradeData& upgrade) const {
    const std::optional<BigAmount> price = GetUpgradeCost(upgrade);
    return price && _user.CanAfford(CURRENCY, *price);
}

bool WorkshopPurchase::CanUnlock(const WorkshopUpgradeGroupData& group) const {
    return _user.CanAfford(CURRENCY, group.Cost);
}
