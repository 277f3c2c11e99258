#pragma once
// Behaviour driver of the Healer: its own idle and move states (it seeks the weakest teammate), the
// heal state, the generic rotate and the pause.

#include "combat/StateController.h"

class HealerStateController : public StateController {
protected:
    void CreateStates() override;
};
