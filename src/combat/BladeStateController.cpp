/*
 * Registers the blade's states under the shared keys, so SetState<MoveState>() from the idle state
 * starts BladeMoveState.
 */
#include "combat/BladeStateController.h"

#include "combat/BladeIdleState.h"
#include "combat/BladeMoveState.h"
#include "combat/IdleState.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"

void BladeStateController::CreateStates() {
    Register<IdleState, BladeIdleState>();
    Register<MoveState, BladeMoveState>();
    Register<PauseState, PauseState>();
}
