/*
 * Adds splash settings and a one-hit shield to the movable character, both read from the first
 * potion entry and only for the home side. The shield cycles between Update, which charges it, and
 * TakeDamage, which spends it and restarts the charge.
 */
#include "combat/MeleeCharacter.h"

#include "combat/StateController.h"
#include "economy/EconomyController.h"
#include "platform/anim/Animator.h"
#include "platform/time/Time.h"

void MeleeCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    MovableCharacter::InitializeCharacter(field, isHome, fromPool);
    if (!IsHome || !EconomyController) return;
    const ::EconomyController& economy = *EconomyController;
    SplashDamagePercentage = economy.Potions[0].SplashDamage.ToDouble();
    IsSplashDamageEnabled = SplashDamagePercentage > 0.01;
    _shieldPercentage = economy.Potions[0].ShieldPercentage.ToDouble();
    _shieldInterval = economy.Potions[0].ShieldInterval.ToDouble();
    _shieldTimer = _shieldInterval;
    // A pooled Warrior starts each life charging, not with the shield of its last fight.
    _isShieldActive = false;
}

void MeleeCharacter::Update() {
    MovableCharacter::Update();
    if (!_isInitialized) return;
    // The timer runs only while the shield is down, and an interval of 0 means there is no shield
    // at all.
    if (!_isShieldActive && _shieldInterval > 0.01) {
        _shieldTimer -= Time::DeltaTime();
        if (_shieldTimer <= 0.0) _isShieldActive = true;
    }
}

void MeleeCharacter::OnAttackAnimationHit() {
    MovableCharacter::OnAttackAnimationHit();
}

void MeleeCharacter::TakeDamage(Character* dealer, const BigAmount& damage) {
    if (!_isInitialized) return;
    BigAmount amount = damage;
    if (IsHome) {
        // Percentage first, then the flat part: 100 damage with 20% and 5 gives 75. The floor at
        // zero keeps a large flat defence from producing negative damage.
        amount = BigAmount::Max(
            BigAmount(), amount * BigAmount(1.0 - DefensePercentage / 100.0) - BigAmount(DefenseAbsolute));
        if (_isShieldActive) {
            // The shield cuts what defence left over, so at 20% those 75 become 60.
            amount = amount * BigAmount(1.0 - _shieldPercentage * 0.01);
            _isShieldActive = false;
            _shieldTimer = _shieldInterval;
        }
    }
    ApplyDamage(dealer, amount);
}

void MeleeCharacter::Die() {
    if (IsDead) return;
    MovableCharacter::Die();
    // OnSpawn enables the animator again for a pooled character's next life.
    if (Animator) Animator->SetEnabled(false);
}

void MeleeCharacter::OnAttackAnimationComitted() {
    Character* target = TargetCharacter.Get();
    if (target && target->IsDead)
        if (auto* states = States()) states->EnterIdleState();
}
