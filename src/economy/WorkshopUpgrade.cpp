/*
 * Maps workshop upgrades to their stored names and back through one table, so the two directions
 * cannot disagree. Both functions scan it from the front and stop at the first match, and neither
 * keeps state. Stored records depend on these spellings: a renamed entry would no longer match
 * text written earlier.
 */
#include "economy/WorkshopUpgrade.h"

#include <array>
#include <utility>

namespace {
// The size is fixed by hand and covers the enum values 0 to 29. A new value needs both a row and a
// larger size. If only the size grew, the spare element would be Power with a null name, which the
// parser below must not compare with.
constexpr std::array<std::pair<WorkshopUpgrade, const char*>, 30> NAMES{{
    {WorkshopUpgrade::Power, "Power"},
    {WorkshopUpgrade::AttackSpeed, "AttackSpeed"},
    {WorkshopUpgrade::CriticalChance, "CriticalChance"},
    {WorkshopUpgrade::CriticalFactor, "CriticalFactor"},
    {WorkshopUpgrade::MoveSpeed, "MoveSpeed"},
    {WorkshopUpgrade::AttackRange, "AttackRange"},
    {WorkshopUpgrade::ProjectileSpeed, "ProjectileSpeed"},
    {WorkshopUpgrade::AreaDamageRadius, "AreaDamageRadius"},
    {WorkshopUpgrade::RicochetChance, "RicochetChance"},
    {WorkshopUpgrade::RicochetCount, "RicochetCount"},
    {WorkshopUpgrade::MultishotCount, "MultishotCount"},
    {WorkshopUpgrade::MultishotChance, "MultishotChance"},
    {WorkshopUpgrade::Health, "Health"},
    {WorkshopUpgrade::HealthRegen, "HealthRegen"},
    {WorkshopUpgrade::DefensePercentage, "DefensePercentage"},
    {WorkshopUpgrade::DefenseAbsolute, "DefenseAbsolute"},
    {WorkshopUpgrade::KnockbackChance, "KnockbackChance"},
    {WorkshopUpgrade::KnockbackForce, "KnockbackForce"},
    {WorkshopUpgrade::ReviveChance, "ReviveChance"},
    {WorkshopUpgrade::CashKillBonus, "CashKillBonus"},
    {WorkshopUpgrade::CashLevelBonus, "CashLevelBonus"},
    {WorkshopUpgrade::CrownsKillBonus, "CrownsKillBonus"},
    {WorkshopUpgrade::CrownsLevelBonus, "CrownsLevelBonus"},
    {WorkshopUpgrade::PowerCostDecrease, "PowerCostDecrease"},
    {WorkshopUpgrade::HealthCostDecrease, "HealthCostDecrease"},
    {WorkshopUpgrade::AttackSpeedCostDecrease, "AttackSpeedCostDecrease"},
    {WorkshopUpgrade::UnitCostDecrease, "UnitCostDecrease"},
    {WorkshopUpgrade::MaxUnit, "MaxUnit"},
    {WorkshopUpgrade::InterestPerLevel, "InterestPerLevel"},
    {WorkshopUpgrade::StartCash, "StartCash"},
}};
}  // namespace

const char* WorkshopUpgradeName(WorkshopUpgrade value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    // Reached only by a value cast from outside the table, such as 30. The empty string does not
    // parse back, since no row has an empty name.
    return "";
}

bool TryParseWorkshopUpgrade(std::string_view text, WorkshopUpgrade& out) {
    // The whole text is compared, so "Power" does not match the row "PowerCostDecrease" and
    // "power" matches nothing.
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
