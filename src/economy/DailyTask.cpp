/*
 * Converts daily task kinds to names and back by searching one shared table, so both directions
 * agree.
 */
#include "economy/DailyTask.h"

#include <array>
#include <utility>

namespace {
// Max has a row like the real tasks, so the text "Max" parses successfully. A caller that needs an
// actual task must rule that value out itself.
constexpr std::array<std::pair<DailyTask, const char*>, 11> NAMES{{
    {DailyTask::WatchAds, "WatchAds"},
    {DailyTask::SpawnWarrior, "SpawnWarrior"},
    {DailyTask::SpawnRangedUnit, "SpawnRangedUnit"},
    {DailyTask::UpgradePower, "UpgradePower"},
    {DailyTask::UpgradeHealth, "UpgradeHealth"},
    {DailyTask::UpgradeAttackSpeed, "UpgradeAttackSpeed"},
    {DailyTask::CollectCash, "CollectCash"},
    {DailyTask::CollectCrown, "CollectCrown"},
    {DailyTask::KillEnemy, "KillEnemy"},
    {DailyTask::CompleteLevels, "CompleteLevels"},
    {DailyTask::Max, "Max"},
}};
}  // namespace

const char* DailyTaskName(DailyTask value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseDailyTask(std::string_view text, DailyTask& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
