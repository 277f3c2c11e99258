#include "battle/RunShop.h"

#include <algorithm>

#include "battle/UnitModel.h"
#include "battle/WorldModel.h"
#include "economy/EconomyRules.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"

namespace RunShop {

const char* PurchaseResultName(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::Success:
            return "Success";
        case PurchaseResult::NotEnough:
            return "NotEnough";
        case PurchaseResult::UnknownUnit:
            return "UnknownUnit";
        case PurchaseResult::ArmyFull:
            return "ArmyFull";
        case PurchaseResult::NothingToUnlock:
            return "NothingToUnlock";
        case PurchaseResult::RunEnded:
            return "RunEnded";
        case PurchaseResult::NotReady:
            return "NotReady";
    }
    return "?";
}

BigAmount NewUnitCost(const WorldModel& run) {
    // The price follows the number of kinds, so extra units of a kind already owned do not raise
    // it.
    return GameUtilities::GetNewUnitUnlockCost(static_cast<int>(run.UnitModels.size()));
}

BigAmount UpgradeCost(const EconomyRules* economy, int unitId, UpgradeType upgradeType) {
    return economy ? economy->GetUpgradeCost(unitId, upgradeType) : BigAmount();
}

int ArmyLimit(const EconomyRules* economy) {
    if (!economy) return 20;
    // Checked: the workshop value grows with a stored level, and a double beyond int does not convert.
    const double limit = economy->Workshop.MaxUnitCount;
    // Written as a negation so that NaN, which fails every comparison, ends up as 0 along with
    // zero and negative limits.
    if (!(limit > 0.0)) return 0;
    // The cap is tested before the cast: 23.9 becomes 23, while 5000 or infinity gives 1000
    // without being converted.
    return limit >= static_cast<double>(MAX_ARMY) ? MAX_ARMY : static_cast<int>(limit);
}

std::vector<int> LockedUnitIds(const WorldModel& run, const EconomyRules* economy) {
    std::vector<int> out;
    const int kinds = economy ? economy->TotalUnit() : 0;
    for (int id = 0; id < kinds; ++id)
        if (!run.ContainsUnitId(id)) out.push_back(id);
    return out;
}

PurchaseResult CheckNewUnit(const WorldModel& run, const EconomyRules* economy, int unitId,
                            const BigAmount& gold) {
    if (run.UnitModels.empty()) return PurchaseResult::NotReady;
    if (LockedUnitIds(run, economy).empty()) return PurchaseResult::NothingToUnlock;
    // Only a kind of the catalogue that is not yet in the army can join it.
    if (unitId < 0 || unitId >= economy->TotalUnit() || run.ContainsUnitId(unitId))
        return PurchaseResult::UnknownUnit;
    if (run.ArmySize() >= ArmyLimit(economy)) return PurchaseResult::ArmyFull;
    if (gold < NewUnitCost(run)) return PurchaseResult::NotEnough;
    return PurchaseResult::Success;
}

PurchaseResult CheckUpgrade(const WorldModel& run, const EconomyRules* economy, int unitId,
                            UpgradeType upgradeType, const BigAmount& gold) {
    if (!economy) return PurchaseResult::NotReady;
    const int index = static_cast<int>(upgradeType);
    if (!run.ContainsUnitId(unitId) || index < 0 || index >= UnitModel::UPGRADE_TYPE_COUNT)
        return PurchaseResult::UnknownUnit;
    if (upgradeType == UpgradeType::Unit && run.ArmySize() >= ArmyLimit(economy))
        return PurchaseResult::ArmyFull;
    if (gold < UpgradeCost(economy, unitId, upgradeType)) return PurchaseResult::NotEnough;
    return PurchaseResult::Success;
}

UpgradeQuote QuoteUpgrade(const WorldModel& run, const EconomyRules* economy, int unitId,
                          UpgradeType upgradeType, const BigAmount& gold, int maxLevels) {
    UpgradeQuote quote;
    const int index = static_cast<int>(upgradeType);
    if (!economy || !run.ContainsUnitId(unitId) || index < 0 || index >= UnitModel::UPGRADE_TYPE_COUNT)
        return quote;
    const int level = run.GetUpgradeLevel(unitId, upgradeType);
    int order = 0;
    while (order < static_cast<int>(run.UnitOrders.size()) &&
           run.UnitOrders[static_cast<size_t>(order)] != unitId)
        ++order;
    int cap = std::max(0, maxLevels);
    if (upgradeType == UpgradeType::Unit)
        cap = std::min(cap, std::max(0, ArmyLimit(economy) - run.ArmySize()));
    // Paid as the world pays them, one level after the other, so the quote is what the purchases come to.
    BigAmount left = gold;
    while (quote.Levels < cap) {
        const BigAmount price = economy->GetUpgradeCostAt(level + quote.Levels, order, upgradeType);
        if (left < price) break;
        left = left - price;
        quote.Cost = quote.Cost + price;
        ++quote.Levels;
    }
    const int bought = quote.Levels > 0 ? quote.Levels : 1;
    if (quote.Levels == 0) quote.Cost = economy->GetUpgradeCostAt(level, order, upgradeType);
    if (upgradeType == UpgradeType::Unit) {
        quote.Gain = BigAmount(bought);
    } else if (const GameResources* resources = economy->Resources();
               resources && resources->HasUnitData(unitId)) {
        const UnitData& data = resources->GetUnitData(unitId);
        quote.Gain = economy->GetUpgradeValueAt(data, level + bought, order, upgradeType) -
                     economy->GetUpgradeValueAt(data, level, order, upgradeType);
    }
    return quote;
}

}  // namespace RunShop
