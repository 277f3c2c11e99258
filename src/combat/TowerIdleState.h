#pragma once
// A tower's idle state: on entry it plays the idle clip and looks once for the closest enemy within its
// data record's attack distance; it does not search again until it is entered again.

#include "combat/State.h"

class TowerIdleState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override {}
};
