#pragma once
// Spends the profile's crowns in the workshop between the simulator's runs, as a thrifty player
// would: always the cheapest thing on offer, an upgrade level or the next group of a tab.

class EconomyController;
class GameResources;
class UserController;

class SimWorkshopSpender {
public:
    /// Purchases in one visit at most.
    static constexpr int MAX_PURCHASES = 2000;

    struct Spent {
        int Levels = 0;
        int Groups = 0;
    };

    /// Grants the starter groups, then buys until nothing is affordable.
    static Spent Spend(UserController& user, const EconomyController& economy,
                       const GameResources& resources);
};
