#pragma once
// One run played by the simulator, for the summary and the plot: where it ended, what it earned,
// what the bot bought, and what the profile spent in the workshop afterwards.

#include "economy/BigAmount.h"

struct SimRunRecord {
    int Run = 1;
    /// Runs sharing one carried profile share a sequence number.
    int Sequence = 1;
    int Episode = 1;
    /// The last level played (the one failed on, or 30 when the episode was completed).
    int LevelReached = 1;
    bool EpisodeCompleted = false;
    /// The run hit the per-level time limit without a result.
    bool Stalled = false;
    /// The run was stopped after the level limit it was given.
    bool Stopped = false;
    BigAmount Crowns;
    /// An event run: the tier it was played in (0 for a default run), the event level reached (1-based),
    /// and the potions and gems it paid. `EpisodeCompleted` is set when it won the tier.
    int EventTier = 0;
    int EventLevel = 0;
    BigAmount Potions;
    int Gems = 0;
    double Seconds = 0;
    /// Wall seconds the simulator took for the run, the workshop visit after it included (0: not measured).
    double WallSeconds = 0;
    /// Purchases per path, in SimPurchase::Path order.
    int Purchases[5] = {};
    /// Workshop levels and groups bought after the run.
    int WorkshopLevels = 0;
    int WorkshopGroups = 0;
    /// Cards drawn, card slots bought and potion levels bought after the run.
    int CardsDrawn = 0;
    int CardSlots = 0;
    int PotionLevels = 0;
    /// Speed adverts the bot asked for during the run.
    int SpeedAdverts = 0;
    /// The end screen offered its doubling advert, and the watched advert paid the double.
    bool EndAdvertOffered = false;
    bool EndAdvertDoubled = false;
    /// The player's kinds (unit ids 0 to 4): fielded in the run, and the damage each dealt, from the
    /// run state's damage dictionary.
    static constexpr int KINDS = 5;
    bool Fielded[KINDS] = {};
    double Damage[KINDS] = {};
    /// A kind's share of the army's damage in this run, 0 to 1 (0 when nothing was dealt).
    double DamageShare(int kind) const {
        double total = 0;
        for (double d : Damage) total += d;
        return total > 0 ? Damage[kind] / total : 0.0;
    }
};
