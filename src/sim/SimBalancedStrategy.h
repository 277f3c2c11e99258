#pragma once
// Balanced: keeps every kind's four upgrades at about the same level (the lowest level first, the
// cheaper on a tie), and, once the next kind is within reach, saves part of its gold towards it so that the
// army widens.

#include "sim/SimStrategy.h"

class SimBalancedStrategy : public SimStrategy {
public:
    /// Share of the next kind's price kept back while saving for it.
    static constexpr double SAVING_SHARE = 0.5;
    /// Saving starts when the gold is at least 1/REACH of the next kind's price.
    static constexpr double REACH = 4.0;

    const char* Name() const override { return "balanced"; }
    int Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
               const BigAmount& newKindCost) override;
};
