#pragma once
// Behaviour driver of a tower: its own idle, turret rotate and attack states, and the pause.

#include "combat/StateController.h"

class TowerStateController : public StateController {
protected:
    void CreateStates() override;
};
