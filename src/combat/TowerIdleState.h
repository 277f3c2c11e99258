#pragma once
// A tower's idle state: it plays the idle clip and looks for the closest enemy within its data record's
// attack distance on entry and again on every behaviour tick, so an army that walks into reach is shot.

#include "combat/State.h"

class TowerIdleState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override;
    void Exit() override {}

private:
    /// Turns toward the closest enemy in reach, if there is one.
    void LookForTarget();
};
