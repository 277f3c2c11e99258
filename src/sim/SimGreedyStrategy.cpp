#include "sim/SimGreedyStrategy.h"

int SimGreedyStrategy::Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
                              const BigAmount& newKindCost) {
    for (int i = 0; i < static_cast<int>(affordable.size()); ++i)
        if (affordable[i].Kind == SimPurchase::Path::NewKind) return i;
    if (newKindCost > BigAmount() && gold >= newKindCost * BigAmount(SAVE_SHARE)) return -1;
    return Cheapest(affordable, [](const SimPurchase&) { return true; });
}
