/*
 * On each physics step it turns the character a little toward its target, then goes to idle when
 * the target is missing or dead, or to attack once it faces it.
 */
#include "combat/RotateState.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/core/GameObject.h"

void RotateState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (target) _targetRotation = TurnToward(*target, GenericTurnDegrees());
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    // MayEngage is tested last because it also changes a dungeon enemy's layer, which must not
    // happen before the facing is reached.
    if (Util::IsFacing(_character->GetTransform().Rotation(), _targetRotation, FACING_TOLERANCE_DEGREES) &&
        MayEngage())
        _stateController->SetState<AttackState>();
}
