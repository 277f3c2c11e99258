/*
 * Loads the splash and stun settings of a home blade when it is initialised, then charges the stun
 * over time. BladeMoveState spends the charge by clearing IsStunActivated.
 */
#include "combat/BladeCharacter.h"

#include "economy/EconomyController.h"
#include "platform/time/Time.h"

void BladeCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    MovableCharacter::InitializeCharacter(field, isHome, fromPool);
    if (!IsHome || !EconomyController) return;
    const ::EconomyController& economy = *EconomyController;
    SplashDamagePercentage = economy.Potions[2].SplashDamage.ToDouble();
    // Values up to 0.01 count as switched off.
    IsSplashDamageEnabled = SplashDamagePercentage > 0.01;
    _stunInterval = economy.Potions[2].StunInterval.ToDouble();
    IsStunEnabled = _stunInterval > 0.01;
    StunDuration = economy.Potions[2].StunDuration.ToDouble();
    _stunTimer = _stunInterval;
    IsStunActivated = false;
}

void BladeCharacter::Update() {
    MovableCharacter::Update();
    if (!_isInitialized) return;
    // The countdown rests while a charge is waiting. With an interval of 5, the next 5 seconds
    // start after the stun is used.
    if (IsStunEnabled && !IsStunActivated) {
        _stunTimer -= Time::DeltaTime();
        if (_stunTimer <= 0.0) {
            IsStunActivated = true;
            _stunTimer = _stunInterval;
        }
    }
}
