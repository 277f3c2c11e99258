#pragma once
// How the simulator's bot spends the run's gold: given what is affordable right now, a strategy
// picks the next purchase or decides to keep the gold. Strategies are chosen by name.

#include <memory>
#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "sim/SimPurchase.h"

class SimStrategy {
public:
    virtual ~SimStrategy() = default;

    virtual const char* Name() const = 0;
    /// Index into `affordable` of the purchase to make, or -1 to stop buying for now. `gold` is the
    /// run's gold; `newKindCost` the price of the next kind (zero when none can be unlocked).
    virtual int Choose(const std::vector<SimPurchase>& affordable, const BigAmount& gold,
                       const BigAmount& newKindCost) = 0;

    /// The strategy of that name, or null for an unknown one.
    static std::unique_ptr<SimStrategy> Create(const std::string& name);
    /// Every name Create knows, in a stable order.
    static std::vector<std::string> Names();

protected:
    /// Index of the cheapest entry of `affordable` that `accept` admits, or -1. Ties go to the
    /// earlier entry, so the choice never depends on anything but the offer order.
    template <class Accept>
    static int Cheapest(const std::vector<SimPurchase>& affordable, Accept accept) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(affordable.size()); ++i)
            if (accept(affordable[i]) && (best < 0 || affordable[i].Cost < affordable[best].Cost)) best = i;
        return best;
    }
};
