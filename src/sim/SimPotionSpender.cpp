#include "sim/SimPotionSpender.h"

#include <optional>

#include "economy/BigAmount.h"
#include "economy/GameResources.h"
#include "economy/PotionPurchase.h"
#include "economy/UserController.h"

int SimPotionSpender::Spend(UserController& user, const GameResources& resources) {
    PotionPurchase potions(user, resources);
    int levels = 0;
    for (int i = 0; i < MAX_PURCHASES; ++i) {
        const PotionUnitUpgradeData* cheapest = nullptr;
        std::optional<BigAmount> best;
        for (int tab = 0; tab < resources.TotalUnit(); ++tab) {
            for (const PotionUnitUpgradeData* upgrade : potions.GetChain(tab)) {
                if (!potions.CanBuy(*upgrade)) continue;
                const BigAmount cost = potions.GetCost(*upgrade);
                if (!best || cost < *best) {
                    best = cost;
                    cheapest = upgrade;
                }
            }
        }
        if (!cheapest || potions.Buy(*cheapest) != PotionPurchase::Result::Success) break;
        ++levels;
    }
    return levels;
}
