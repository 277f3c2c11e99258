#pragma once
// The Warrior's attack: pushes and turns toward its target, strikes on the attack clip's hit
// events (knockback, damage, splash) and re-targets at the end of each swing.

#include "combat/State.h"
#include "platform/core/Subscription.h"

class MeleeCharacter;

class MeleeAttackState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override;
    void FixedUpdate() override;

    void OnHit();
    void OnCompleted();

private:
    Quaternion _targetRotation;
    MeleeCharacter* _meleeCharacter = nullptr;
};
