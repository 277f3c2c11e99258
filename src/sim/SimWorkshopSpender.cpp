/*
 * Finds the cheapest of the unlocked upgrades and each category's next group, buys it and repeats
 * until the crowns run short. Offers are read again on each pass because a purchase can change
 * them.
 */
#include "sim/SimWorkshopSpender.h"

#include <optional>

#include "economy/BigAmount.h"
#include "economy/UserController.h"
#include "economy/WorkshopCategory.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgradeData.h"
#include "economy/WorkshopUpgradeGroupData.h"

SimWorkshopSpender::Spent SimWorkshopSpender::Spend(UserController& user, const EconomyController& economy,
                                                    const GameResources& resources) {
    WorkshopPurchase shop(user, economy, resources);
    shop.GrantStarterGroups();
    Spent spent;
    for (int i = 0; i < MAX_PURCHASES; ++i) {
        const WorkshopUpgradeData* upgrade = nullptr;
        const WorkshopUpgradeGroupData* group = nullptr;
        std::optional<BigAmount> best;
        for (const WorkshopUpgradeData* u : shop.GetUnlockedUpgrades()) {
            const std::optional<BigAmount> cost = shop.GetUpgradeCost(*u);
            if (cost && (!best || *cost < *best)) {
                best = cost;
                upgrade = u;
            }
        }
        for (WorkshopCategory c :
             {WorkshopCategory::Attack, WorkshopCategory::Defense, WorkshopCategory::Utility}) {
            const WorkshopUpgradeGroupData* g = shop.GetNextGroup(c);
            // Strictly cheaper is required, so an upgrade at 20 wins over a group at 20, and an
            // earlier category wins a tie with a later one.
            if (g && (!best || g->Cost < *best)) {
                best = g->Cost;
                group = g;
                upgrade = nullptr;
            }
        }
        // If the cheapest offer is too dear, so are the others.
        if (!best || user.GetCrown() < *best) break;
        if (group) {
            // A refused purchase ends the visit, as the next pass could pick the same offer again.
            if (shop.UnlockGroup(*group) != WorkshopPurchase::Result::Success) break;
            ++spent.Groups;
        } else {
            if (shop.BuyUpgrade(*upgrade) != WorkshopPurchase::Result::Success) break;
            ++spent.Levels;
        }
    }
    return spent;
}
