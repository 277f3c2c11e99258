#include "sim/SimBalancedStrategy.h"

int SimBalancedStrategy::Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
                                const BigAmount& newKindCost) {
    for (int i = 0; i < static_cast<int>(affordable.size()); ++i)
        if (affordable[i].Kind == SimPurchase::Path::NewKind) return i;
    // Saving starts once the next kind is within reach; far from it, every coin goes to the army.
    const bool saving = newKindCost > BigAmount(0) && gold * BigAmount(REACH) >= newKindCost;
    const BigAmount reserve = saving ? newKindCost * BigAmount(SAVING_SHARE) : BigAmount(0);
    int best = -1;
    for (int i = 0; i < static_cast<int>(affordable.size()); ++i) {
        const SimPurchase& p = affordable[i];
        if (gold - p.Cost < reserve) continue;
        if (best < 0 || p.Level < affordable[best].Level ||
            (p.Level == affordable[best].Level && p.Cost < affordable[best].Cost))
            best = i;
    }
    return best;
}
