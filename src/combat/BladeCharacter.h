#pragma once
// The Blade: spins through the enemy line and cuts what its blades touch, with splash damage and
// a stun it charges over time.

#include <vector>

#include "combat/MovableCharacter.h"

class AxeCollider;

class BladeCharacter : public MovableCharacter {
public:
    std::vector<AxeCollider*> AxeColliders;
    bool IsSplashDamageEnabled = false;
    double SplashDamagePercentage = 0.0;
    bool IsStunEnabled = false;
    bool IsStunActivated = false;
    double StunDuration = 0.0;

    double StunTimer() const { return _stunTimer; }

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void Update() override;

protected:
    double _stunTimer = 0.0;
    double _stunInterval = 0.0;
};
