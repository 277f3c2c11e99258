#include "economy/CardEnum.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<CardEnum, const char*>, 22> NAMES{{
    {CardEnum::None, "None"},
    {CardEnum::Power, "Power"},
    {CardEnum::AttackSpeed, "AttackSpeed"},
    {CardEnum::Health, "Health"},
    {CardEnum::HealthRegen, "HealthRegen"},
    {CardEnum::Range, "Range"},
    {CardEnum::Cash, "Cash"},
    {CardEnum::Crowns, "Crowns"},
    {CardEnum::CriticalChance, "CriticalChance"},
    {CardEnum::ExtraDefense, "ExtraDefense"},
    {CardEnum::Shield, "Shield"},
    {CardEnum::MaxUnit, "MaxUnit"},
    {CardEnum::FreeUpgrades, "FreeUpgrades"},
    {CardEnum::CriticalCrown, "CriticalCrown"},
    {CardEnum::Accelerator, "Accelerator"},
    {CardEnum::StunChance, "StunChance"},
    {CardEnum::Resurrection, "Resurrection"},
    {CardEnum::DeathRay, "DeathRay"},
    {CardEnum::SuperUnit, "SuperUnit"},
    {CardEnum::Inferno, "Inferno"},
    {CardEnum::HeroMode, "HeroMode"},
    {CardEnum::MaxCardCount, "MaxCardCount"},
}};
}  // namespace

const char* CardEnumName(CardEnum value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseCardEnum(std::string_view text, CardEnum& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
