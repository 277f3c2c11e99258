#pragma once
// The tank's attack: keeps pushing, and at each hit event pays the tank's power for every opposite
// character touching it (dealing them no damage).

#include "combat/State.h"
#include "platform/core/Subscription.h"

class TankAttackState : public State {
public:
    using State::State;

    static constexpr const char* LOST_TARGET_LOG =
        "Cannot find character in 1.2 attack radius setting to IdleState";

    void Enter() override;
    void Tick() override {}
    void Exit() override;
    void FixedUpdate() override;

    void OnHit();
    void OnCompleted();

private:
};
