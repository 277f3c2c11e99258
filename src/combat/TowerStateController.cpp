/*
 * Pairs each general state that combat code asks for with the class a tower runs for it; the pause
 * state stands for itself.
 */
#include "combat/TowerStateController.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/PauseState.h"
#include "combat/RotateState.h"
#include "combat/TowerAttackState.h"
#include "combat/TowerIdleState.h"
#include "combat/TowerRotateState.h"

void TowerStateController::CreateStates() {
    Register<IdleState, TowerIdleState>();
    Register<AttackState, TowerAttackState>();
    Register<RotateState, TowerRotateState>();
    Register<PauseState, PauseState>();
}
