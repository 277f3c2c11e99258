/*
 * Builds the tank's states under the generic keys; no rotate state is registered, so a request for
 * one is logged and ignored.
 */
#include "combat/TankStateController.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"
#include "combat/TankAttackState.h"
#include "combat/TankMoveState.h"

void TankStateController::CreateStates() {
    Register<IdleState, IdleState>();
    Register<MoveState, TankMoveState>();
    Register<AttackState, TankAttackState>();
    Register<PauseState, PauseState>();
}
