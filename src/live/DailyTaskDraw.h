#pragma once
// The day's draw of daily tasks: five kinds in order, the second always watching five adverts, the
// others distinct random kinds with targets drawn from their records (times the current episode
// where the record says so). Draws go through the engine's random source.

#include <cstdint>
#include <vector>

#include "economy/DailyTask.h"
#include "economy/DailyTaskProgressData.h"

class GameResources;
struct DailyTaskData;

class DailyTaskDraw {
public:
    static constexpr int TASK_COUNT = 5;
    /// The slot (0-based) that always asks for adverts, and how many.
    static constexpr int WATCH_ADS_SLOT = 1;
    static constexpr int WATCH_ADS_TARGET = 5;
    /// Seconds a draw lasts: a new one is made once more than this has passed since it.
    static constexpr std::int64_t DRAW_PERIOD = 86399;

    std::vector<std::int32_t> Tasks;
    std::vector<DailyTaskProgressData> Progresses;

    /// Five new tasks for a player in `episode`.
    static DailyTaskDraw AssignRandomDailyTask(const GameResources& resources, int episode);
    /// A target drawn for the record: a whole number in [MinValue, MaxValue) or a real number in
    /// [MinValue, MaxValue], times `episode` when the record scales with it.
    static void SetRandomTargetValue(DailyTaskProgressData& progress, const DailyTaskData& data, int episode);
    /// A kind from 1 to 9 not in `taken`.
    static DailyTask RandomNewKind(const std::vector<std::int32_t>& taken);
    /// Whether the draw made at `startTime` has run out at `now` (or there was none, -1).
    static bool IsDrawDue(std::int64_t startTime, std::int64_t now);
};
