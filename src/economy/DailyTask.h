#pragma once
// The kinds of daily task; the profile stores the assigned ones by value.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class DailyTask {
    WatchAds = 0,
    SpawnWarrior = 1,
    SpawnRangedUnit = 2,
    UpgradePower = 3,
    UpgradeHealth = 4,
    UpgradeAttackSpeed = 5,
    CollectCash = 6,
    CollectCrown = 7,
    KillEnemy = 8,
    CompleteLevels = 9,
    Max = 10,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* DailyTaskName(DailyTask value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseDailyTask(std::string_view text, DailyTask& out);
