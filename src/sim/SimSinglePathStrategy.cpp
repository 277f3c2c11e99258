/*
 * Picks the cheapest affordable purchase on its one path, or -1 if none matches.
 */
#include "sim/SimSinglePathStrategy.h"

int SimSinglePathStrategy::Choose(const std::vector<SimPurchase>& affordable, const BigAmount&,
                                  const BigAmount&) {
    return Cheapest(affordable, [this](const SimPurchase& p) { return p.Kind == _path; });
}
