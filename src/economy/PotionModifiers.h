#pragma once
// The potion upgrades of one player unit kind. Every kind has power and health; the other
// fields belong to one or two kinds' abilities (splash and shield: Warrior; time bomb: Archer;
// splash and stun: Blade; poison and stun: Wizard; team heal: Healer) and keep their defaults
// for the rest.

#include "economy/BigAmount.h"

struct PotionModifiers {
    BigAmount PowerMultiplier = BigAmount(1);
    BigAmount HealthMultiplier = BigAmount(1);
    BigAmount SplashDamage = BigAmount(0);
    BigAmount ShieldInterval = BigAmount(0);
    BigAmount ShieldPercentage = BigAmount(20);
    BigAmount TimeBombInterval = BigAmount(0);
    BigAmount TimeBombAreaRadius = BigAmount(1);
    BigAmount TimeBombDamagePercentage = BigAmount(0);
    BigAmount StunInterval = BigAmount(0);
    BigAmount StunDuration = BigAmount(0.2);
    BigAmount PoisonInterval = BigAmount(0);
    BigAmount PoisonPower = BigAmount(1);
    BigAmount TeamHealInterval = BigAmount(0);
    BigAmount TeamHealPower = BigAmount(1);
};
