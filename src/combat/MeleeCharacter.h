#pragma once
// The Warrior: splash damage on each hit and a shield that recharges and absorbs part of the
// next hit. Tanks build on it.

#include "combat/MovableCharacter.h"

class MeleeCharacter : public MovableCharacter {
public:
    bool IsSplashDamageEnabled = false;
    /// Percent of AttackPower dealt to the others around the target.
    double SplashDamagePercentage = 0.0;

    bool IsShieldActive() const { return _isShieldActive; }
    double ShieldTimer() const { return _shieldTimer; }
    double ShieldInterval() const { return _shieldInterval; }
    double ShieldPercentage() const { return _shieldPercentage; }

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void Update() override;
    void OnAttackAnimationHit() override;
    void TakeDamage(Character* dealer, const BigAmount& damage) override;
    void Die() override;
    /// The attack clip's commit event: back to idle when the target already died.
    void OnAttackAnimationComitted();

protected:
    void OnAnimationCommit() override { OnAttackAnimationComitted(); }

    double _shieldTimer = 0.0;
    double _shieldInterval = 0.0;
    bool _isShieldActive = false;
    double _shieldPercentage = 20.0;
};
