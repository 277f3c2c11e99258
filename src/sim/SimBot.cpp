#include "sim/SimBot.h"

#include <algorithm>

#include "battle/UnlockUnitPopup.h"
#include "battle/WorldController.h"

std::vector<SimPurchase> SimBot::Offers(const WorldController& world) {
    std::vector<SimPurchase> out;
    const ::WorldModel& model = world.GetWorldModel();
    const bool room = world.CanSpawnUnit();
    // With room and a locked kind left, an army of two kinds gives 1 + 2 * 4 = 9 offers; without
    // room only 2 * 3 = 6 remain.
    if (room && !world.GetLockedUnitIds().empty())
        out.push_back({SimPurchase::Path::NewKind, -1, world.GetNewUnitCost(),
                       static_cast<int>(model.UnitModels.size())});
    for (const UnitModel& unit : model.UnitModels) {
        for (UpgradeType type :
             {UpgradeType::Unit, UpgradeType::Power, UpgradeType::Health, UpgradeType::AttackSpeed}) {
            if (type == UpgradeType::Unit && !room) continue;
            out.push_back({SimPurchase::PathOf(type), unit.UnitId, world.GetUpgradeCost(unit.UnitId, type),
                           world.GetUpgradeLevel(unit.UnitId, type)});
        }
    }
    return out;
}

int SimBot::DrawNewKind(WorldController& world) {
    // The unlock popup's own offer, drawn from the same random source and kept in the run state.
    const UnlockUnitPopup::Offer offer = UnlockUnitPopup::PrepareOffer(world);
    return offer.UnitIds.empty() ? -1 : offer.UnitIds.front();
}

bool SimBot::Buy(WorldController& world, const SimPurchase& purchase) {
    WorldController::PurchaseResult result;
    if (purchase.Kind == SimPurchase::Path::NewKind) {
        // The draw waits until the purchase, as it can change the run state, while Offers takes
        // the world as const.
        const int unitId = DrawNewKind(world);
        if (unitId < 0) return false;
        result = UnlockUnitPopup::Unlock(world, unitId);
    } else {
        result = world.BuyUpgrade(purchase.UnitId, SimPurchase::UpgradeOf(purchase.Kind));
    }
    if (result != WorldController::PurchaseResult::Success) return false;
    // Only successful purchases are counted, with the path's value as the slot.
    ++_purchases[static_cast<int>(purchase.Kind)];
    return true;
}

int SimBot::Turn(WorldController& world, const SimPurchase* pointed) {
    int made = 0;
    if (pointed) {
        for (const SimPurchase& p : Offers(world))
            if (p.Kind == pointed->Kind && p.UnitId == pointed->UnitId && p.Cost <= world.Gold) {
                if (Buy(world, p)) ++made;
                break;
            }
    }
    while (made < MAX_PURCHASES_PER_TURN) {
        const std::vector<SimPurchase> offers = Offers(world);
        BigAmount newKindCost;
        std::vector<SimPurchase> affordable;
        for (const SimPurchase& p : offers) {
            if (p.Kind == SimPurchase::Path::NewKind) newKindCost = p.Cost;
            if (p.Cost <= world.Gold) affordable.push_back(p);
        }
        if (affordable.empty()) break;
        const int choice = _strategy->Choose(affordable, world.Gold, newKindCost);
        if (choice < 0 || choice >= static_cast<int>(affordable.size())) break;
        if (!Buy(world, affordable[choice])) break;
        ++made;
    }
    return made;
}
