#pragma once
// The Wizard: casts orbs that burst over a group, and charges a poison and a stun that its next
// orb carries.

#include "combat/RangeCharacter.h"
#include "platform/pool/Prefab.h"

class WizardCharacter : public RangeCharacter {
public:
    /// The spell effect template.
    Prefab AttackParticleSystemPrefab;
    bool IsStunEnabled = false;
    bool IsStunActivated = false;
    double StunDuration = 0.0;
    bool IsPoisonEnabled = false;
    bool IsPoisonActivated = false;
    /// Fraction of the victim's health per second.
    double PoisonPercentage = 0.0;

    double PoisonTimer() const { return _poisonTimer; }
    double StunTimer() const { return _stunTimer; }

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void Update() override;

protected:
    double _poisonTimer = 0.0;
    double _poisonInterval = 0.0;
    double _stunTimer = 0.0;
    double _stunInterval = 0.0;
};
