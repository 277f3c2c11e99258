/*
 * Builds the set of states a shooter can be in; only the attack key gets a class of its own, so
 * code asking for AttackState reaches the ranged attack.
 */
#include "combat/RangedStateController.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"
#include "combat/RangedAttackState.h"
#include "combat/RotateState.h"

void RangedStateController::CreateStates() {
    Register<IdleState, IdleState>();
    Register<MoveState, MoveState>();
    Register<AttackState, RangedAttackState>();
    Register<RotateState, RotateState>();
    Register<PauseState, PauseState>();
}
