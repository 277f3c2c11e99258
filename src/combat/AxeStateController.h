#pragma once
// Behaviour driver of the axe: one idle state that damages on contact, and the pause.

#include "combat/StateController.h"

class AxeStateController : public StateController {
protected:
    void CreateStates() override;
};
