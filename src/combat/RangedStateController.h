#pragma once
// Behaviour driver of the Archer and other shooters: generic idle, move and rotate, the ranged attack
// and the pause.

#include "combat/StateController.h"

class RangedStateController : public StateController {
protected:
    void CreateStates() override;
};
