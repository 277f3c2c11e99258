#pragma once
// Behaviour driver of the Warrior: generic idle, move and rotate, the melee attack and the pause.

#include "combat/StateController.h"

class MeleeStateController : public StateController {
protected:
    void CreateStates() override;
};
