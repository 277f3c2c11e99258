#pragma once
// The per-unit-kind potion upgrades. Each name begins with its unit kind's name, which is how
// the potions page builds a kind's chain; the names are the keys of the profile's potion level map.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class PotionUpgrade {
    WarriorPower = 0,
    WarriorHealth = 1,
    WarriorSplashDamage = 2,
    WarriorShield = 3,
    WarriorUnlimitedShield = 4,
    ArcherPower = 5,
    ArcherHealth = 6,
    ArcherTimeBomb = 7,
    ArcherTimeBombExpansion = 8,
    ArcherProgrammedTimeBomb = 9,
    BladePower = 10,
    BladeHealth = 11,
    BladeSplashDamage = 12,
    BladeStun = 13,
    BladeStunDuration = 14,
    WizardPower = 15,
    WizardHealth = 16,
    WizardPoison = 17,
    WizardPoisonPower = 18,
    WizardStun = 19,
    WizardStunDuration = 20,
    HealerPower = 21,
    HealerHealth = 22,
    HealerTeamHeal = 23,
    HealerTeamHealPower = 24,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* PotionUpgradeName(PotionUpgrade value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParsePotionUpgrade(std::string_view text, PotionUpgrade& out);
