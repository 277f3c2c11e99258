#pragma once
// One level played by the simulator: the CSV row of the level, as the run stood when the level
// was cleared or the run failed on it.

#include "economy/BigAmount.h"

struct SimLevelRecord {
    int Run = 1;
    int Episode = 1;
    int Level = 1;
    bool Cleared = false;
    /// Game seconds the level took.
    double Seconds = 0;
    /// The run's gold when the level ended (after its bonus, when cleared).
    BigAmount Gold;
    /// Crowns earned during the level.
    BigAmount Crowns;
    /// Living units of the army when the level ended.
    int ArmySize = 0;
    /// Enemies the level started with.
    int Enemies = 0;
    int Kills = 0;
    /// Units of the army that fell during the level.
    int Losses = 0;
    /// The run ended on this level and its end screen's advert paid the double.
    bool EndAdvertDoubled = false;
};
