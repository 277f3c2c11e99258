/*
 * Returns an index into the affordable list: the first new-kind entry wins whatever its price,
 * otherwise Cheapest decides with every entry admitted.
 */
#include "sim/SimGreedyStrategy.h"

int SimGreedyStrategy::Choose(const std::vector<SimPurchase>& affordable, const BigAmount&,
                              const BigAmount&) {
    for (int i = 0; i < static_cast<int>(affordable.size()); ++i)
        if (affordable[i].Kind == SimPurchase::Path::NewKind) return i;
    return Cheapest(affordable, [](const SimPurchase&) { return true; });
}
