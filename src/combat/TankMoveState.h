#pragma once
// The tank's approach: drives straight at its target without turning and attacks once within reach
// (its attack distance plus the target's radius).

#include "combat/State.h"

class TankMoveState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override;
    void Exit() override {}
    void FixedUpdate() override;
};
