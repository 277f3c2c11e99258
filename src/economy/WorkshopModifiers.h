#pragma once
// The permanent modifiers the workshop levels (with the equipped cards folded in) give every
// run: stat factors, chances, defence, rewards, price decreases and the army limit. Chances and
// decreases are percentages.

struct WorkshopModifiers {
    double PowerMultiplier = 1;
    double AttackSpeedMultiplier = 1;
    double CriticalChance = 0;
    double CriticalFactorMultiplier = 1;
    double MoveSpeedMultiplier = 1;
    double AttackRangeMultiplier = 1;
    double ProjectileSpeedMultiplier = 1;
    double AreaDamageRadiusMultiplier = 1;
    double RicochetChance = 0;
    double RicochetCount = 1;
    double MultishotChance = 0;
    double MultishotCount = 1;
    double HealthMultiplier = 1;
    double HealthRegen = 0;
    double DefensePercentage = 0;
    double DefenseAbsolute = 0;
    double KnockbackChance = 0;
    double KnockbackForce = 1;
    double ReviveChance = 0;
    double MaxUnitCount = 20;
    double CashKillMultiplier = 1;
    double CashLevelBonusMultiplier = 1;
    double CrownsKillBonusMultiplier = 1;
    double CrownsLevelBonus = 0;
    double PowerCostDecrease = 1;
    double HealthCostDecrease = 1;
    double AttackSpeedCostDecrease = 1;
    double UnitCostDecrease = 1;
    double StartCash = 0;
    double InterestPerLevel = 0;
};
