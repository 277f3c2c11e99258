/*
 * Pushes the healer towards its target on physics steps and switches to healing within reach,
 * while ticks choose the target anew.
 */
#include "combat/HealerMoveState.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void HealerMoveState::Enter() {
    if (auto* animator = _character->Animator) animator->Speed = 0.0f;
}

void HealerMoveState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    float planar = (target->GetTransform().Position().XY() - Position().XY()).Magnitude();
    // Reach runs between body edges: AttackDistance 2 with two radii of 0.3 starts the heal below
    // 2.6.
    if (planar < _character->AttackDistance + RadiusOf(*_character) + RadiusOf(*target)) {
        _stateController->SetState<AttackState>();
        return;
    }
    PushToward(*target);
}

void HealerMoveState::Tick() {
    // This may leave no target; the next physics step then goes idle.
    _character->TargetCharacter =
        Util::GetLowestHpCharacter(Position(), HomeCharacters(), Util::RICOCHET_SQR_DISTANCE);
}
