#pragma once
// Never buys anything: how far the starting army gets on its own, the baseline of every other
// strategy.

#include "sim/SimStrategy.h"

class SimNoneStrategy : public SimStrategy {
public:
    const char* Name() const override { return "none"; }
    int Choose(const std::vector<SimPurchase>&, const BigAmount&, const BigAmount&) override { return -1; }
};
