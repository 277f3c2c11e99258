#pragma once
// Greedy-cheapest: unlocks a new kind as soon as it is affordable, otherwise always buys the
// cheapest thing on offer, spending down to the last coin.

#include "sim/SimStrategy.h"

class SimGreedyStrategy : public SimStrategy {
public:
    const char* Name() const override { return "greedy"; }
    int Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
               const BigAmount& newKindCost) override;
};
