/*
 * Runs the time bomb charge of a home shooter on top of the movable character. Initialisation
 * reads the interval and damage percentage from the economy; Update counts down and raises the
 * flag that the attack state consumes with its next shot.
 */
#include "combat/RangeCharacter.h"

#include "economy/EconomyController.h"
#include "platform/anim/Animator.h"
#include "platform/time/Time.h"

void RangeCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    MovableCharacter::InitializeCharacter(field, isHome, fromPool);
    if (!IsHome || !EconomyController) return;
    _timeBombInterval = EconomyController->Potions[1].TimeBombInterval.ToDouble();
    _timeBombTimer = _timeBombInterval;
    // An interval of 0.1 s or less counts as no bomb at all: 0 leaves it disabled, 8 enables it.
    _isTimeBombEnabled = _timeBombInterval > 0.1;
    TimeBombAreaDamagePercentage = EconomyController->Potions[1].TimeBombDamagePercentage.ToDouble();
    // Each life charges its own bomb.
    IsTimeBombActivated = false;
}

void RangeCharacter::Update() {
    MovableCharacter::Update();
    if (!_isInitialized) return;
    // The countdown stands still while a charge waits to be fired. With an interval of 8 the next
    // 8 seconds start once the shot has taken the flag.
    if (_isTimeBombEnabled && !IsTimeBombActivated) {
        _timeBombTimer -= Time::DeltaTime();
        if (_timeBombTimer <= 0.0) {
            IsTimeBombActivated = true;
            _timeBombTimer = _timeBombInterval;
        }
    }
}

void RangeCharacter::TakeDamage(Character* dealer, const BigAmount& damage) {
    Character::TakeDamage(dealer, damage);
}

void RangeCharacter::Die() {
    // A second call on a dead character must not run the base death again.
    if (IsDead) return;
    MovableCharacter::Die();
    if (Animator) Animator->SetEnabled(false);
}
