#pragma once
// The simulator's player: at each of its turns it lists what the army panel offers (a new kind,
// and for each kind an extra unit, power, health and attack speed), lets its strategy pick among
// the affordable ones and buys through the run's own purchase methods until the strategy stops.

#include <memory>
#include <vector>

#include "sim/SimPurchase.h"
#include "sim/SimStrategy.h"

class WorldController;

class SimBot {
public:
    /// Purchases in one turn at most, so that a broken price can never spin a turn forever.
    static constexpr int MAX_PURCHASES_PER_TURN = 1000;

    explicit SimBot(std::unique_ptr<SimStrategy> strategy) : _strategy(std::move(strategy)) {}

    /// Everything on offer now, affordable or not: a new kind first (when one is left and the army
    /// has room), then the kinds in army order, each Unit (with room), Power, Health, AttackSpeed.
    static std::vector<SimPurchase> Offers(const WorldController& world);
    /// One turn; returns the number of purchases made. `pointed`, when given, is what the first
    /// battle's lesson points at: a new player buys it first whenever it is affordable.
    int Turn(WorldController& world, const SimPurchase* pointed = nullptr);

    int Purchases(SimPurchase::Path path) const { return _purchases[static_cast<int>(path)]; }
    const SimStrategy& Strategy() const { return *_strategy; }

private:
    /// The unlock popup's offer for the run now (a new draw or the stored one); the bot takes its
    /// first card. -1 when nothing is left to offer.
    static int DrawNewKind(WorldController& world);
    bool Buy(WorldController& world, const SimPurchase& purchase);

    std::unique_ptr<SimStrategy> _strategy;
    int _purchases[5] = {};
};
