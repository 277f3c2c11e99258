#pragma once
// The Wizard's cast: turns slowly toward its target, fires an orb at each hit event (ricochets, the
// stun charge, extra orbs) and re-targets at the end of each cast.

#include "combat/State.h"
#include "platform/core/Subscription.h"

class Transform;
class WizardCharacter;

class WizardAttackState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override;
    void FixedUpdate() override;

    void OnHit();
    void OnCompleted();

private:
    Transform* _projectileSpawnTransform = nullptr;
    Quaternion _targetRotation;
    WizardCharacter* _wizardCharacter = nullptr;
};
