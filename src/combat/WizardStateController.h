#pragma once
// Behaviour driver of the Wizard: generic idle, move and rotate, the orb cast and the pause.

#include "combat/StateController.h"

class WizardStateController : public StateController {
protected:
    void CreateStates() override;
};
