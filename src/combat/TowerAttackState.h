#pragma once
// A tower's attack: keeps the turret on the target, fires a projectile from the muzzle at each hit
// event and re-targets within its attack distance at the end of each shot.

#include "combat/State.h"
#include "platform/core/Subscription.h"

class TowerCharacter;
class Transform;

class TowerAttackState : public State {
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
    TowerCharacter* _towerCharacter = nullptr;
};
