#pragma once
// Behaviour driver of the tank: generic idle, its own move (no turning) and attack, and the pause.

#include "combat/StateController.h"

class TankStateController : public StateController {
protected:
    void CreateStates() override;
};
