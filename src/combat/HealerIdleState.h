#pragma once
// The Healer's idle state: it stands still and, on entry and every tick, picks the teammate with the
// lowest health share to walk to.

#include "combat/State.h"

class HealerIdleState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override;
    void Exit() override {}

private:
    void Search();
};
