/*
 * Pairs each generic state type with the class that serves it; only the attack differs, so a
 * request for AttackState leads to the orb cast.
 */
#include "combat/WizardStateController.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MoveState.h"
#include "combat/PauseState.h"
#include "combat/RotateState.h"
#include "combat/WizardAttackState.h"

void WizardStateController::CreateStates() {
    Register<IdleState, IdleState>();
    Register<MoveState, MoveState>();
    Register<AttackState, WizardAttackState>();
    Register<RotateState, RotateState>();
    Register<PauseState, PauseState>();
}
