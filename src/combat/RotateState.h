#pragma once
// The generic rotate state: turns the character to face its target and starts the attack once
// the facing is within 5 degrees (dungeon enemies only once fully inside the camera view).

#include "combat/State.h"

class RotateState : public State {
public:
    static constexpr const char* KEY_NAME = "RotateState";
    static constexpr float FACING_TOLERANCE_DEGREES = 5.0f;
    using State::State;

    void Enter() override {}
    void Tick() override {}
    void Exit() override {}
    void FixedUpdate() override;

private:
    Quaternion _targetRotation;
};
