#include "sim/SimBot.h"

#include <algorithm>

#include "battle/WorldController.h"
#include "platform/random/Random.h"

std::vector<SimPurchase> SimBot::Offers(const WorldController& world) {
    std::vector<SimPurchase> out;
    const ::WorldModel& model = world.GetWorldModel();
    const bool room = world.CanSpawnUnit();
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
    const ::WorldModel& model = world.GetWorldModel();
    const int kinds = static_cast<int>(model.UnitModels.size());
    std::vector<int> offer = model.LastBallOrders;
    if (model.LastBallOrderIndex + 1 == kinds) {
        std::vector<int> available = world.GetLockedUnitIds();
        offer.clear();
        while (offer.size() < 2 && !available.empty()) {
            const int pick = Random::Range(0, static_cast<int>(available.size()));
            offer.push_back(available[pick]);
            available.erase(available.begin() + pick);
        }
        world.SetUnlockDraw(offer, model.LastBallOrderIndex + 1);
    }
    for (int id : offer)
        if (!model.ContainsUnitId(id)) return id;
    // A stored offer whose kinds have all joined meanwhile: the lowest locked kind stands in.
    const std::vector<int> locked = world.GetLockedUnitIds();
    return locked.empty() ? -1 : locked.front();
}

bool SimBot::Buy(WorldController& world, const SimPurchase& purchase) {
    WorldController::PurchaseResult result;
    if (purchase.Kind == SimPurchase::Path::NewKind) {
        const int unitId = DrawNewKind(world);
        if (unitId < 0) return false;
        result = world.AddNewUnit(unitId);
    } else {
        result = world.BuyUpgrade(purchase.UnitId, SimPurchase::UpgradeOf(purchase.Kind));
    }
    if (result != WorldController::PurchaseResult::Success) return false;
    ++_purchases[static_cast<int>(purchase.Kind)];
    return true;
}

int SimBot::Turn(WorldController& world) {
    int made = 0;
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
