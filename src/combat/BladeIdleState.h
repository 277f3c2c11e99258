#pragma once
// The Blade's idle state: its spin runs at attack speed; every frame it looks for the closest enemy
// within 300 and then drives at it.

#include "combat/State.h"

class BladeIdleState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override {}
    void Update() override;

private:
    void Search();
};
