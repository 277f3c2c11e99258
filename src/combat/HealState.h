#pragma once
// The Healer's heal: restores its target's health continuously at its power x attack speed per second,
// switches to an injured teammate when it began on a healthy one, and releases a charged team heal
// on its ticks.

#include "combat/State.h"
#include "platform/core/Subscription.h"

class HealerCharacter;

class HealState : public State {
public:
    using State::State;

    static constexpr const char* COMPLETED_LOG = "OnAttackAnimationCompleted";

    void Enter() override;
    void Tick() override;
    void Exit() override;
    void FixedUpdate() override;

    void OnCompleted();

private:
    HealerCharacter* _healerCharacter = nullptr;
    bool _isTargetCharacterFullHPatEnter = false;
};
