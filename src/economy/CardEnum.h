#pragma once
// Which card a record, a slot or a copy count is about. The value names are also the keys
// under which the player profile stores card counts and selected slots.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class CardEnum {
    None = -1,
    Power = 0,
    AttackSpeed = 1,
    Health = 2,
    HealthRegen = 3,
    Range = 4,
    Cash = 5,
    Crowns = 6,
    CriticalChance = 7,
    ExtraDefense = 8,
    Shield = 9,
    MaxUnit = 10,
    FreeUpgrades = 11,
    CriticalCrown = 12,
    Accelerator = 13,
    StunChance = 14,
    Resurrection = 15,
    DeathRay = 16,
    SuperUnit = 17,
    Inferno = 18,
    HeroMode = 19,
    MaxCardCount = 20,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* CardEnumName(CardEnum value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseCardEnum(std::string_view text, CardEnum& out);
