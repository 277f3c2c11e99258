/*
 * Pushes toward the target on physics steps until it is close enough to attack, while the slower
 * tick keeps choosing the closest opponent. A missing or dead target sends the tank to idle.
 */
#include "combat/TankMoveState.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void TankMoveState::Enter() {
    if (auto* animator = _character->Animator) animator->Speed = 0.0f;
}

void TankMoveState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    // The tank's own radius is not part of its reach.
    float distance = Vector3::Distance(target->GetTransform().Position(), Position());
    // With an AttackDistance of 2 and a target radius of 0.5, the attack starts below 2.5.
    if (distance < _character->AttackDistance + RadiusOf(*target)) {
        _stateController->SetState<AttackState>();
        return;
    }
    PushToward(*target);
}

void TankMoveState::Tick() {
    // This may store null, which the next FixedUpdate turns into a switch to idle.
    _character->TargetCharacter =
        Util::GetClosestCharacterInRadius(Position(), Opposites(), _character->AttackDistance);
}
