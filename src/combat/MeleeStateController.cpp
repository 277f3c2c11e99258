/*
 * Maps each state key to the class that runs for it: a request for AttackState gets
 * MeleeAttackState, while the other keys stand for themselves.
 */
#include "combat/MeleeStateController.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MeleeAttackState.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"
#include "combat/RotateState.h"

void MeleeStateController::CreateStates() {
    Register<IdleState, IdleState>();
    Register<MoveState, MoveState>();
    Register<AttackState, MeleeAttackState>();
    Register<RotateState, RotateState>();
    Register<PauseState, PauseState>();
}
