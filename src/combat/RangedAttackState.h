#pragma once
// The Archer's attack: turns with its target, fires a projectile at each hit event (ricochets, a
// charged time bomb, extra shots for home archers) and re-targets at the end of each shot.

#include <vector>
#include "combat/State.h"

#include "platform/core/Subscription.h"
#include "platform/core/TimerHandle.h"

class RangeCharacter;
class Transform;

class RangedAttackState : public State {
public:
    using State::State;

    static constexpr float MULTISHOT_SPACING = 0.1f;

    void Enter() override;
    void Tick() override {}
    void Exit() override;
    void FixedUpdate() override;
    void ResetState() override;

    void OnHit();
    void OnCompleted();
    /// Extra shots still waiting to be fired.
    size_t PendingMultiShots() const;

private:
    Transform* _projectileSpawnTransform = nullptr;
    Quaternion _targetRotation;
    std::vector<TimerHandle> _multiShotCoroutines;
    RangeCharacter* _rangeCharacter = nullptr;
};
