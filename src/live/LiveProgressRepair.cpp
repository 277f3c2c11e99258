/*
 * Checks a loaded profile in a fixed sequence: daily tasks, boss event, dungeon event, then
 * tickets. Each step works out the allowed value, and only where the stored one differs does it
 * log, write through the UserController setters and count a fix. The lists are edited as copies
 * and stored whole, so the profile does not receive a half-repaired list.
 */
#include "live/LiveProgressRepair.h"

#include <algorithm>
#include <string>
#include <vector>

#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "live/DailyTaskDraw.h"
#include "live/EventCalendar.h"
#include "platform/log/Log.h"

namespace {
int RepairDailyTasks(UserController& user, const GameResources& resources, std::int64_t now) {
    int fixes = 0;
    const User& current = user.GetCurrentUser();

    // Both ends are allowed, so a count equal to TASK_COUNT, with everything finished, is left
    // alone.
    const int finished = std::clamp(current.FinishedDailyTaskCount, 0, DailyTaskDraw::TASK_COUNT);
    if (finished != current.FinishedDailyTaskCount) {
        Log::Warning("Clamped FinishedDailyTaskCount from " + std::to_string(current.FinishedDailyTaskCount) +
                     " to " + std::to_string(finished));
        user.SetFinishedDailyTaskCount(finished);
        ++fixes;
    }

    std::int32_t start = current.DailyTaskStartTime;
    // The value -1 means that no draw is dated, so only lower values count as damage here. The
    // subtraction below is done in 64 bits because now is 64-bit. With now at 1000000, a start of
    // 1086400 is exactly 86400 ahead and stays, while 1086401 is replaced by 1000000.
    if (start < -1) {
        Log::Warning("DailyTaskStartTime " + std::to_string(start) +
                     " is no moment; the tasks are drawn afresh");
        start = -1;
    } else if (start != -1 && start - now > LiveProgressRepair::MAX_DRAW_AHEAD) {
        Log::Warning("DailyTaskStartTime " + std::to_string(start) + " lies " + std::to_string(start - now) +
                     " s ahead of the clock; today's tasks are counted from now");
        start = static_cast<std::int32_t>(now);
    }
    if (start != current.DailyTaskStartTime) {
        user.SetDailyTaskStartTime(start);
        ++fixes;
    }

    std::vector<std::int32_t> tasks = current.DailyTasks;
    std::vector<DailyTaskProgressData> progresses = current.DailyTaskProgresses;
    // Two empty lists are the valid state before a draw, not damage.
    if (tasks.empty() && progresses.empty()) return fixes;
    // The lists run in parallel, one progress record per task, and the loop below indexes both
    // with the same i. A wrong length therefore ends the repair here: both lists and the start
    // time are reset together, counted as one fix.
    if (tasks.size() != static_cast<size_t>(DailyTaskDraw::TASK_COUNT) || progresses.size() != tasks.size()) {
        Log::Warning("The daily tasks hold " + std::to_string(tasks.size()) + " tasks and " +
                     std::to_string(progresses.size()) +
                     " progress records; they are drawn afresh at the next battle");
        user.SetDailyTasks({});
        user.SetDailyTaskProgresses({});
        user.SetDailyTaskStartTime(-1);
        return fixes + 1;
    }

    bool changed = false;
    // Target values are drawn for an episode of at least 1, even when the profile stores less.
    const int episode = std::max(1, current.CurrentEpisode);
    for (size_t i = 0; i < tasks.size(); ++i) {
        const bool watchSlot = static_cast<int>(i) == DailyTaskDraw::WATCH_ADS_SLOT;
        const auto kind = static_cast<DailyTask>(tasks[i]);
        const bool known =
            tasks[i] >= 0 && tasks[i] < static_cast<int>(DailyTask::Max) && resources.GetDailyTask(kind);
        // Only earlier slots are searched, so the first of two equal tasks stays and the later one
        // is replaced: in {3, 5, 3} the third entry is drawn again. Earlier slots already hold
        // their repaired values.
        const bool repeated = std::find(tasks.begin(), tasks.begin() + static_cast<long>(i), tasks[i]) !=
                              tasks.begin() + static_cast<long>(i);
        // WatchAds must stand in its own slot and may stand in no other.
        const bool wrongSlot = watchSlot ? kind != DailyTask::WatchAds : kind == DailyTask::WatchAds;
        if (!known || repeated || wrongSlot) {
            // Drawn again for its slot, from zero.
            std::vector<std::int32_t> others = tasks;
            // The bad entry itself is left out, but the later slots stay in, so the draw is also
            // told of kinds the loop has not reached yet.
            others.erase(others.begin() + static_cast<long>(i));
            const DailyTask fresh = watchSlot ? DailyTask::WatchAds : DailyTaskDraw::RandomNewKind(others);
            Log::Warning("Daily task " + std::to_string(i + 1) + " named " + std::to_string(tasks[i]) + " (" +
                         (!known     ? "no such task"
                          : repeated ? "already in the list"
                                     : "not for this slot") +
                         "); drawn again as " + DailyTaskName(fresh));
            tasks[i] = static_cast<std::int32_t>(fresh);
            progresses[i] = DailyTaskProgressData{};
            if (watchSlot)
                progresses[i].TargetValue = BigAmount(DailyTaskDraw::WATCH_ADS_TARGET);
            else if (const DailyTaskData* data = resources.GetDailyTask(fresh))
                DailyTaskDraw::SetRandomTargetValue(progresses[i], *data, episode);
            changed = true;
            ++fixes;
            // The record was just rebuilt, so the checks on the old count and target no longer
            // apply.
            continue;
        }
        DailyTaskProgressData& p = progresses[i];
        // The negated comparison also resets a value for which >= does not hold for any other
        // reason than being negative.
        if (!(p.CurrentValue >= BigAmount())) {
            Log::Warning("Daily task " + std::to_string(i + 1) + " had a negative count; set to 0");
            p.CurrentValue = BigAmount();
            changed = true;
            ++fixes;
        }
        if (!(p.TargetValue > BigAmount())) {
            Log::Warning("Daily task " + std::to_string(i + 1) + " had no target; a new one is drawn");
            // For the other slots, kind has passed the catalogue check above, so the pointer
            // dereferenced below is not null.
            if (watchSlot)
                p.TargetValue = BigAmount(DailyTaskDraw::WATCH_ADS_TARGET);
            else
                DailyTaskDraw::SetRandomTargetValue(p, *resources.GetDailyTask(kind), episode);
            changed = true;
            ++fixes;
        }
    }
    // Both lists are stored together, which keeps tasks and progress records aligned.
    if (changed) {
        user.SetDailyTasks(tasks);
        user.SetDailyTaskProgresses(progresses);
    }
    return fixes;
}

// Handles both events with one flow; the dungeon flag picks which set of profile fields is read
// and written. An event without design data is left untouched, as there are no limits to check
// against.
int RepairEvent(UserController& user, const GameResources& resources, EventTypeEnum type) {
    const EventData* data = resources.GetEventData(type);
    if (!data) return 0;
    const bool dungeon = type == EventTypeEnum::Dungeon;
    const std::string name = EventTypeEnumName(type);
    const User& current = user.GetCurrentUser();
    int fixes = 0;

    const std::string& id = dungeon ? current.LastJoinedEventDungeonId : current.LastJoinedEventBossId;
    int day = 0;
    std::string idEvent;
    // An empty id is accepted. Otherwise it must parse and also name this event, so a boss id
    // stored in the dungeon field is cleared; the parsed day is not used further.
    if (!id.empty() && (!EventCalendar::ParseEventId(id, day, idEvent) || idEvent != name)) {
        Log::Warning("Cleared LastJoinedEvent" + name + "Id \"" + id + "\": not an occurrence of the " +
                     name + " event");
        if (dungeon)
            user.SetLastJoinedEventDungeonId("");
        else
            user.SetLastJoinedEventBossId("");
        ++fixes;
    }

    const int storedTier = dungeon ? current.HighestEventDungeonTier : current.HighestEventBossTier;
    std::vector<std::int32_t> levels =
        dungeon ? current.HighestEventDungeonLevels : current.HighestEventBossLevels;
    // The tier is settled first because it decides the length of the levels list. Tier 0 with an
    // empty list becomes tier 1 with {0}; tier 3 with {10, 4} becomes {10, 4, 0}.
    int tier = std::max(1, storedTier);
    if (tier != storedTier)
        Log::Warning("Raised HighestEvent" + name + "Tier from " + std::to_string(storedTier) + " to 1");
    // One best level per tier reached.
    bool levelsChanged = false;
    if (levels.size() != static_cast<size_t>(tier)) {
        Log::Warning("HighestEvent" + name + "Levels held " + std::to_string(levels.size()) +
                     " entries for tier " + std::to_string(tier) + "; made " + std::to_string(tier));
        levels.resize(static_cast<size_t>(tier), 0);
        levelsChanged = true;
    }
    // Runs after the resize, so entries that were cut off are neither clamped nor logged.
    for (size_t i = 0; i < levels.size(); ++i) {
        const int clamped = std::clamp(levels[i], 0, data->MaxLevel);
        if (clamped == levels[i]) continue;
        Log::Warning("Clamped HighestEvent" + name + "Levels[" + std::to_string(i) + "] from " +
                     std::to_string(levels[i]) + " to " + std::to_string(clamped));
        levels[i] = clamped;
        levelsChanged = true;
    }
    if (tier != storedTier) {
        if (dungeon)
            user.SetHighestEventDungeonTier(tier);
        else
            user.SetHighestEventBossTier(tier);
        ++fixes;
    }
    // However many entries changed, the list is stored once and counts as one fix.
    if (levelsChanged) {
        if (dungeon)
            user.SetHighestEventDungeonLevels(levels);
        else
            user.SetHighestEventBossLevels(levels);
        ++fixes;
    }

    // The level of the run being played: 0 up to the last level (which a finished run leaves).
    int maxLevel = data->MaxLevel;
    // A dungeon run is also limited by the number of dungeon entries. With MaxLevel 15 and 12
    // entries, a stored level of 14 becomes 12; an empty list leaves MaxLevel as the limit.
    if (dungeon && !resources.DungeonEventDatas().empty())
        maxLevel = std::min(maxLevel, static_cast<int>(resources.DungeonEventDatas().size()));
    const int level = dungeon ? current.EventDungeonLevel : current.EventBossLevel;
    const int clampedLevel = std::clamp(level, 0, maxLevel);
    if (clampedLevel != level) {
        Log::Warning("Clamped Event" + name + "Level from " + std::to_string(level) + " to " +
                     std::to_string(clampedLevel));
        if (dungeon)
            user.SetEventDungeonLevel(clampedLevel);
        else
            user.SetEventBossLevel(clampedLevel);
        ++fixes;
    }
    return fixes;
}
}  // namespace

int LiveProgressRepair::Repair(UserController& user, const GameResources& resources, std::int64_t now) {
    // Without loaded design data every task would look unknown and be redrawn, so nothing is
    // touched.
    if (!resources.IsLoaded()) return 0;
    int fixes = RepairDailyTasks(user, resources, now);
    fixes += RepairEvent(user, resources, EventTypeEnum::Boss);
    fixes += RepairEvent(user, resources, EventTypeEnum::Dungeon);
    if (user.GetTicket() < 0) {
        Log::Warning("Raised Ticket from " + std::to_string(user.GetTicket()) + " to 0");
        user.SetTicket(0);
        ++fixes;
    }
    return fixes;
}
