/*
 * Binds the shared IdleState key to the axe's own state; no move state is registered.
 */
#include "combat/AxeStateController.h"

#include "combat/AxeIdleState.h"
#include "combat/IdleState.h"
#include "combat/PauseState.h"

void AxeStateController::CreateStates() {
    Register<IdleState, AxeIdleState>();
    Register<PauseState, PauseState>();
}
