/*
 * Registers each state under the key that switches ask for, so AttackState runs HealState and
 * IdleState runs HealerIdleState, while rotate and pause keep their own classes.
 */
#include "combat/HealerStateController.h"

#include "combat/AttackState.h"
#include "combat/HealState.h"
#include "combat/HealerIdleState.h"
#include "combat/HealerMoveState.h"
#include "combat/IdleState.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"
#include "combat/RotateState.h"

void HealerStateController::CreateStates() {
    Register<IdleState, HealerIdleState>();
    Register<MoveState, HealerMoveState>();
    Register<AttackState, HealState>();
    Register<RotateState, RotateState>();
    Register<PauseState, PauseState>();
}
