/*
 * Converts potion upgrades to names and back through one table. The names carry meaning beyond
 * display: PotionPurchase finds a unit kind's chain by their prefix and uses them as keys for the
 * levels in the profile, so renaming one can move it out of its chain and detach the levels
 * already stored.
 */
#include "economy/PotionUpgrade.h"

#include <array>
#include <utility>

namespace {
// The count must match the rows: too many rows do not compile, while a missing one leaves a null
// name that the comparison in TryParsePotionUpgrade must not meet.
constexpr std::array<std::pair<PotionUpgrade, const char*>, 25> NAMES{{
    {PotionUpgrade::WarriorPower, "WarriorPower"},
    {PotionUpgrade::WarriorHealth, "WarriorHealth"},
    {PotionUpgrade::WarriorSplashDamage, "WarriorSplashDamage"},
    {PotionUpgrade::WarriorShield, "WarriorShield"},
    {PotionUpgrade::WarriorUnlimitedShield, "WarriorUnlimitedShield"},
    {PotionUpgrade::ArcherPower, "ArcherPower"},
    {PotionUpgrade::ArcherHealth, "ArcherHealth"},
    {PotionUpgrade::ArcherTimeBomb, "ArcherTimeBomb"},
    {PotionUpgrade::ArcherTimeBombExpansion, "ArcherTimeBombExpansion"},
    {PotionUpgrade::ArcherProgrammedTimeBomb, "ArcherProgrammedTimeBomb"},
    {PotionUpgrade::BladePower, "BladePower"},
    {PotionUpgrade::BladeHealth, "BladeHealth"},
    {PotionUpgrade::BladeSplashDamage, "BladeSplashDamage"},
    {PotionUpgrade::BladeStun, "BladeStun"},
    {PotionUpgrade::BladeStunDuration, "BladeStunDuration"},
    {PotionUpgrade::WizardPower, "WizardPower"},
    {PotionUpgrade::WizardHealth, "WizardHealth"},
    {PotionUpgrade::WizardPoison, "WizardPoison"},
    {PotionUpgrade::WizardPoisonPower, "WizardPoisonPower"},
    {PotionUpgrade::WizardStun, "WizardStun"},
    {PotionUpgrade::WizardStunDuration, "WizardStunDuration"},
    {PotionUpgrade::HealerPower, "HealerPower"},
    {PotionUpgrade::HealerHealth, "HealerHealth"},
    {PotionUpgrade::HealerTeamHeal, "HealerTeamHeal"},
    {PotionUpgrade::HealerTeamHealPower, "HealerTeamHealPower"},
}};
}  // namespace

const char* PotionUpgradeName(PotionUpgrade value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParsePotionUpgrade(std::string_view text, PotionUpgrade& out) {
    // The whole text is compared, so "ArcherTimeBomb" and "ArcherTimeBombExpansion" stay distinct
    // whatever the row order.
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
