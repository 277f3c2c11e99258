/*
 * Loads the potion values for a home-side Wizard and then charges poison and stun on two
 * independent timers. A full charge is a raised flag; WizardAttackState::OnHit lowers the stun
 * flag when an orb takes it.
 */
#include "combat/WizardCharacter.h"

#include "economy/EconomyController.h"
#include "platform/time/Time.h"

void WizardCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    RangeCharacter::InitializeCharacter(field, isHome, fromPool);
    if (!IsHome || !EconomyController) return;
    const ::EconomyController& economy = *EconomyController;
    _poisonInterval = economy.Potions[3].PoisonInterval.ToDouble();
    // Intervals of 0.01 or less switch the effect off; otherwise it would recharge almost every
    // frame.
    IsPoisonEnabled = _poisonInterval > 0.01;
    PoisonPercentage = economy.Potions[3].PoisonPower.ToDouble() * 0.01;
    // Starting at the full interval makes the first charge wait as long as later ones.
    _poisonTimer = _poisonInterval;
    _stunInterval = economy.Potions[3].StunInterval.ToDouble();
    IsStunEnabled = _stunInterval > 0.01;
    StunDuration = economy.Potions[3].StunDuration.ToDouble();
    _stunTimer = _stunInterval;
    IsPoisonActivated = false;
    IsStunActivated = false;
}

void WizardCharacter::Update() {
    RangeCharacter::Update();
    if (!_isInitialized) return;
    const double dt = Time::DeltaTime();
    // The timer stands still while a charge is held, so charges never pile up.
    if (IsPoisonEnabled && !IsPoisonActivated) {
        _poisonTimer -= dt;
        if (_poisonTimer <= 0.0) {
            IsPoisonActivated = true;
            _poisonTimer = _poisonInterval;
        }
    }
    if (IsStunEnabled && !IsStunActivated) {
        _stunTimer -= dt;
        if (_stunTimer <= 0.0) {
            IsStunActivated = true;
            _stunTimer = _stunInterval;
        }
    }
}
