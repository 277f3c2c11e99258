#pragma once
// The axe's only fighting state: it spins at attack speed and damages every opposite character its
// blade collider touches.

#include "combat/State.h"
#include "platform/core/Subscription.h"

class Collider2D;

class AxeIdleState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override;

    void OnAxeContact(Collider2D* other);

private:
    Subscription _contact;
};
