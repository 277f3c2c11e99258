#pragma once
// The generic move state: pushes the character toward its target and turns it, hands over to
// the rotate state once within reach, and re-chooses the nearest enemy in reach every tick.

#include "combat/State.h"

class MoveState : public State {
public:
    static constexpr const char* KEY_NAME = "MoveState";
    using State::State;

    void Enter() override {}
    void Tick() override;
    void Exit() override {}
    void FixedUpdate() override;
};
