/*
 * Splits the work by clock: Tick chooses whom to follow, and FixedUpdate acts on that choice or
 * returns to idle when it is gone or dead.
 */
#include "combat/MoveState.h"

#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/RotateState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/core/GameObject.h"

void MoveState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    float distance = Vector3::Distance(target->GetTransform().Position(), Position());
    // Reach is measured between the edges: with AttackDistance 1 and radii of 0.5 each, centres
    // closer than 2 count, provided MayEngage agrees.
    if (distance < _character->AttackDistance + RadiusOf(*_character) + RadiusOf(*target) && MayEngage())
        _stateController->SetState<RotateState>();
    // The step goes on after the hand-over: this frame's push and turn still apply.
    PushToward(*target);
    TurnToward(*target, GenericTurnDegrees());
}

void MoveState::Tick() {
    // Finding nobody clears the target, and the next FixedUpdate then goes to idle.
    _character->TargetCharacter =
        Util::GetClosestCharacterInRadius(Position(), Opposites(), _character->AttackDistance);
}
