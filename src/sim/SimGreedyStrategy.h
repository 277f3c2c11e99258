#pragma once
// Greedy-cheapest: unlocks a new kind as soon as it is affordable, otherwise always buys the
// cheapest thing on offer, spending down to the last coin. Once the gold has come most of the way to
// NEW UNIT's price (a level's reward can bring it there), it saves for the kind instead, as a player
// watching NEW UNIT's distance to its price does.

#include "sim/SimStrategy.h"

class SimGreedyStrategy : public SimStrategy {
public:
    /// The share of NEW UNIT's price from which nothing else is bought.
    static constexpr double SAVE_SHARE = 0.75;

    const char* Name() const override { return "greedy"; }
    int Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
               const BigAmount& newKindCost) override;
};
