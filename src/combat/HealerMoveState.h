#pragma once
// The Healer's move state: walks (without turning) to the weakest teammate and starts healing once
// close enough; re-chooses that teammate every tick.

#include "combat/State.h"

class HealerMoveState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override;
    void Exit() override {}
    void FixedUpdate() override;
};
