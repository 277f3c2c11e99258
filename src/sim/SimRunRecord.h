#pragma once
// One run played by the simulator, for the summary and the plot: where it ended, what it earned,
// what the bot bought, and what the profile spent in the workshop afterwards.

#include <string>
#include <utility>
#include <vector>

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
    /// The player's kinds of the catalogue, by unit id: their names, whether each was fielded in the
    /// run, and the damage each dealt, from the run state's damage dictionary.
    std::vector<std::string> KindNames;
    std::vector<bool> Fielded;
    std::vector<double> Damage;
    /// Sizes the per-kind fields for the catalogue's kinds, none fielded yet.
    void SetKinds(std::vector<std::string> names) {
        KindNames = std::move(names);
        Fielded.assign(KindNames.size(), false);
        Damage.assign(KindNames.size(), 0.0);
    }
    int KindCount() const { return static_cast<int>(KindNames.size()); }
    /// A kind's share of the army's damage in this run, 0 to 1 (0 when nothing was dealt).
    double DamageShare(int kind) const {
        double total = 0;
        for (double d : Damage) total += d;
        if (kind < 0 || kind >= static_cast<int>(Damage.size())) return 0.0;
        return total > 0 ? Damage[static_cast<size_t>(kind)] / total : 0.0;
    }
};
