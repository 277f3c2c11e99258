#pragma once
// Behaviour driver of the Blade: its own idle and move states (it damages through its blade colliders
// while driving through the enemy line) and the pause.

#include "combat/StateController.h"

class BladeStateController : public StateController {
protected:
    void CreateStates() override;
};
