#pragma once
// The Blade's move state: drives through the enemy line toward its target; each contact of a blade
// collider with an opposite character is a hit (knockback, damage, splash within 1 unit, stun).

#include <vector>
#include "combat/State.h"

#include "platform/core/Subscription.h"

class Collider2D;

class BladeMoveState : public State {
public:
    using State::State;

    static constexpr float SPLASH_RADIUS = 1.0f;

    void Enter() override;
    void Tick() override;
    void Exit() override;
    void FixedUpdate() override;

    void OnBladeContact(Collider2D* other);

private:
    std::vector<Subscription> _contacts;
};
