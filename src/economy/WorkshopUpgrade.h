#pragma once
// The permanent workshop upgrades bought with crowns. The value names are the keys of the
// profile's workshop level map.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class WorkshopUpgrade {
    Power = 0,
    AttackSpeed = 1,
    CriticalChance = 2,
    CriticalFactor = 3,
    MoveSpeed = 4,
    AttackRange = 5,
    ProjectileSpeed = 6,
    AreaDamageRadius = 7,
    RicochetChance = 8,
    RicochetCount = 9,
    MultishotCount = 10,
    MultishotChance = 11,
    Health = 12,
    HealthRegen = 13,
    DefensePercentage = 14,
    DefenseAbsolute = 15,
    KnockbackChance = 16,
    KnockbackForce = 17,
    ReviveChance = 18,
    CashKillBonus = 19,
    CashLevelBonus = 20,
    CrownsKillBonus = 21,
    CrownsLevelBonus = 22,
    PowerCostDecrease = 23,
    HealthCostDecrease = 24,
    AttackSpeedCostDecrease = 25,
    UnitCostDecrease = 26,
    MaxUnit = 27,
    InterestPerLevel = 28,
    StartCash = 29,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* WorkshopUpgradeName(WorkshopUpgrade value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseWorkshopUpgrade(std::string_view text, WorkshopUpgrade& out);
