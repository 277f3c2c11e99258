#pragma once
// Spends the profile's gems on cards between the simulator's runs, as a thrifty player would: a new
// slot when there are owned cards waiting for one and it is affordable, otherwise draws; then every
// free slot gets the owned card with the most copies that is in no slot yet.

class GameResources;
class UserController;

class SimCardSpender {
public:
    /// Purchases in one visit at most.
    static constexpr int MAX_PURCHASES = 500;

    struct Spent {
        int Draws = 0;
        int Slots = 0;
        int Equipped = 0;
    };

    static Spent Spend(UserController& user, const GameResources& resources);
};
