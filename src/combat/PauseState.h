#pragma once
// Freezes the character while stunned or while the game is paused: the animator stops and the
// body's motion is kept aside, to be given back on exit.

#include "combat/State.h"
#include "platform/math/Vector2.h"

class PauseState : public State {
public:
    static constexpr const char* KEY_NAME = "PauseState";
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override;

private:
    float _animationSpeed = 1.0f;
    Vector2 _velocity;
    float _angularVelocity = 0.0f;
};
