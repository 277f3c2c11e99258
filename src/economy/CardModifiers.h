#pragma once
// The factors the equipped cards give, each the card's value at its star level; the workshop
// modifiers multiply them in.

struct CardModifiers {
    double AttackMultiplier = 1;
    double AttackSpeedMultiplier = 1;
    double HealthMultiplier = 1;
    double HealthRegenMultiplier = 1;
    double RangeMultiplier = 1;
    double CashMultiplier = 1;
    double CrownsMultiplier = 1;
    double CriticalChanceMultiplier = 1;
    double DefenseMultiplier = 1;
    double AbsoluteDefenseMultiplier = 1;
    double MaxUnitAddition = 0;
};
