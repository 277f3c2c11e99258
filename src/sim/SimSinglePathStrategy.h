#pragma once
// Buys along one purchase path only (extra units, power, health or attack speed), for every kind
// in the army; never unlocks a kind. Used to check that no single path beats a mixed army.

#include "sim/SimStrategy.h"

class SimSinglePathStrategy : public SimStrategy {
public:
    SimSinglePathStrategy(SimPurchase::Path path, const char* name) : _path(path), _name(name) {}

    const char* Name() const override { return _name; }
    int Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
               const BigAmount& newKindCost) override;

private:
    SimPurchase::Path _path;
    const char* _name;
};
