#pragma once
// Spends the profile's potions between the simulator's runs: always the cheapest potion upgrade on
// offer across the five unit kinds, until nothing is affordable.

class GameResources;
class UserController;

class SimPotionSpender {
public:
    /// Purchases in one visit at most.
    static constexpr int MAX_PURCHASES = 1000;

    /// Levels bought.
    static int Spend(UserController& user, const GameResources& resources);
};
