#pragma once
// Progress of one assigned daily task, kept in the player profile.

#include "economy/BigAmount.h"

struct DailyTaskProgressData {
    BigAmount CurrentValue;
    BigAmount TargetValue;
    bool IsClaimed = false;

    bool operator==(const DailyTaskProgressData&) const = default;
};
