/*
 * Fills the day's task slots one by one and tells when a new draw is due. Tasks and Progresses run
 * in parallel: entry i of one belongs to entry i of the other. The kinds already drawn are passed
 * back in as exclusions for the next random slot.
 */
#include "live/DailyTaskDraw.h"

#include "economy/DailyTaskData.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

DailyTask DailyTaskDraw::RandomNewKind(const std::vector<std::int32_t>& taken) {
    std::vector<int> numbers(taken.begin(), taken.end());
    return static_cast<DailyTask>(
        GameUtilities::GetRandomIntNotIncluding(1, static_cast<int>(DailyTask::Max), numbers));
}

void DailyTaskDraw::SetRandomTargetValue(DailyTaskProgressData& progress, const DailyTaskData& data,
                                         int episode) {
    double target = 0;
    // An empty or reversed whole-number range falls back to MinValue. With 3 and 6 the draw is 3,
    // 4 or 5, and in episode 4 a scaling record turns that into 12, 16 or 20.
    if (data.ValueType == DailyTaskValueType::IntegerType)
        target = data.MaxValue > data.MinValue ? Random::Range(data.MinValue, data.MaxValue) : data.MinValue;
    else
        target = data.MinValue + (data.MaxValue - data.MinValue) * Random::NextDouble();
    if (data.IsEpisodeMultiplyEnabled) target *= episode;
    progress.TargetValue = BigAmount(target);
}

DailyTaskDraw DailyTaskDraw::AssignRandomDailyTask(const GameResources& resources, int episode) {
    DailyTaskDraw draw;
    for (int slot = 0; slot < TASK_COUNT; ++slot) {
        DailyTaskProgressData progress;
        // The advert slot uses no record, so its target stays at 5 in every episode.
        if (slot == WATCH_ADS_SLOT) {
            draw.Tasks.push_back(static_cast<std::int32_t>(DailyTask::WatchAds));
            progress.TargetValue = BigAmount(WATCH_ADS_TARGET);
        } else {
            const DailyTask kind = RandomNewKind(draw.Tasks);
            draw.Tasks.push_back(static_cast<std::int32_t>(kind));
            if (const DailyTaskData* data = resources.GetDailyTask(kind))
                SetRandomTargetValue(progress, *data, episode);
            else
                Log::Error(std::string("No daily task record for ") + DailyTaskName(kind));
        }
        // Added even when the record was missing and the target was left at its default, which
        // keeps the two lists the same length.
        draw.Progresses.push_back(progress);
    }
    return draw;
}

// The comparison is strict: a draw made at 1000 still holds at 87399 and is due at 87400. A clock
// set back before startTime gives a negative difference, so no new draw is due.
bool DailyTaskDraw::IsDrawDue(std::int64_t startTime, std::int64_t now) {
    return startTime == -1 || now - startTime > DRAW_PERIOD;
}
