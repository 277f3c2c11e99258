#pragma once
// Design data of one daily task kind: its text and the range its target is drawn from.

#include <string>

#include "economy/DailyTask.h"
#include "economy/DailyTaskValueType.h"

struct DailyTaskData {
    DailyTask Task = DailyTask::WatchAds;
    /// Display text.
    std::string Description;
    int MinValue = 0;
    int MaxValue = 0;
    DailyTaskValueType ValueType = DailyTaskValueType::IntegerType;
    /// The drawn target is multiplied by the current episode.
    bool IsEpisodeMultiplyEnabled = false;
};
