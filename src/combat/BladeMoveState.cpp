/*
 * Pushes the blade at its target in FixedUpdate while Tick picks the target anew. Blade contacts
 * arrive separately through subscriptions held from Enter to Exit, and they strike whatever
 * opposite character was touched, target or not.
 */
#include "combat/BladeMoveState.h"

#include "combat/AxeCollider.h"
#include "combat/BladeCharacter.h"
#include "combat/IdleState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "services/AudioController.h"

void BladeMoveState::Enter() {
    _contacts.clear();
    if (auto* blade = dynamic_cast<BladeCharacter*>(_character))
        for (AxeCollider* collider : blade->AxeColliders)
            if (collider)
                _contacts.push_back(collider->OnAxeTriggerEnter.Subscribe(
                    [this](Collider2D* other) { OnBladeContact(other); }));
    // The blade spins up as it charges.
    if (auto* audio = AudioController::Shared()) audio->PlayBladeSound(audio->AudioBladeRotate);
}

void BladeMoveState::Exit() {
    _contacts.clear();
}

void BladeMoveState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    PushToward(*target);
}

void BladeMoveState::Tick() {
    // The result replaces the target even when it is null. With nobody inside AttackDistance, the
    // next FixedUpdate returns to idle, which searches again over its wider radius.
    _character->TargetCharacter =
        Util::GetClosestCharacterInRadius(Position(), Opposites(), _character->AttackDistance);
}

void BladeMoveState::OnBladeContact(Collider2D* other) {
    if (!other || _character->IsDead) return;
    auto* touched = other->GetGameObject()->GetComponent<Character>();
    if (!touched || touched->IsHome == _character->IsHome) return;
    auto* movable = dynamic_cast<MovableCharacter*>(touched);
    // Knockback comes before the damage. A brick is not movable, so it is hit without being
    // pushed.
    if (Character::RollChance(_character->KnockbackChance) && movable)
        movable->Knockback(Position(), _character->KnockbackForce);
    _character->DealDamage(touched);
    if (auto* audio = AudioController::Shared()) audio->PlayBladeSound(audio->AudioBladeHit);
    auto* blade = dynamic_cast<BladeCharacter*>(_character);
    if (!blade || !blade->IsHome) return;
    // Splash is centred on the blade character and not on the touched enemy, so it reaches
    // opposites near the blade itself.
    if (blade->IsSplashDamageEnabled)
        for (Character* near : Util::GetClosestCharactersInRadius(Position(), Opposites(), SPLASH_RADIUS))
            blade->DealSplashDamage(near, blade->SplashDamagePercentage);
    // A brick cannot be stunned: the charge waits for the next movable enemy.
    if (blade->IsStunActivated && movable) {
        movable->Stun(blade->StunDuration);
        blade->IsStunActivated = false;
    }
}
