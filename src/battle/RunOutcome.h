#pragma once
// What a finished run brings to its end screen: its kind and result, the level it reached and
// what it earned. The end popup reads it from the scene's world controller; the simulator
// builds it from the runs it plays.

#include "core/GameType.h"
#include "economy/BigAmount.h"

struct RunOutcome {
    GameType Type = GameType::Default;
    bool IsEpisodeCompleted = false;
    /// The run's level when it ended.
    int Level = 1;
    /// Crowns earned in the run (already added to the profile as they came).
    BigAmount Crown;
    /// Potions earned in an event run (already added to the profile as they came).
    BigAmount Potion;
    /// Gems an event run collected; paid by the end screen.
    int EventRewardGem = 0;
};
