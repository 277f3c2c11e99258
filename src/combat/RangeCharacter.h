#pragma once
// The Archer: fires projectiles from its muzzle, and every so often charges a time bomb that its
// next shot carries. Wizards and healers build on it.

#include "combat/MovableCharacter.h"

class RangeCharacter : public MovableCharacter {
public:
    /// Muzzle of the projectiles.
    Transform* ProjectileSpawnTransform = nullptr;
    /// The next shot is a time bomb.
    bool IsTimeBombActivated = false;
    /// Percent of the shot's power dealt around a time bomb.
    double TimeBombAreaDamagePercentage = 0.0;

    bool IsTimeBombEnabled() const { return _isTimeBombEnabled; }
    double TimeBombTimer() const { return _timeBombTimer; }

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void Update() override;
    void TakeDamage(Character* dealer, const BigAmount& damage) override;
    void Die() override;

protected:
    bool _isTimeBombEnabled = false;
    double _timeBombInterval = 0.0;
    double _timeBombTimer = 0.0;
};
