#pragma once
// The Wizard's orb: an aimed shot that bursts where it lands, hurting, knocking back, stunning and
// poisoning everything of the other side in its radius, and may ricochet to burst again.

#include <cstdint>

#include "combat/ProjectileTransform.h"
#include "platform/pool/Prefab.h"

class GameObject;

class ProjectileWizard : public ProjectileTransform {
public:
    /// Tint of the burst when it poisons.
    static constexpr Color POISON_PARTICLE_COLOR = Color::Rgb8(63, 157, 20);

    /// The burst effect.
    Prefab ParticleSystemPrefab;

    void Shoot(Character* character, Transform* projectileSpawnTransform, Transform* targetTransform,
               BigAmount attackPower) override;
    void OnSpawn() override;
    void OnDespawn() override;
    void TargetHit(Vector3 position) override;

    std::uint32_t LayerMask() const { return _layerMask; }

private:
    Ref<GameObject> _particleObject;
    std::uint32_t _layerMask = 0;
};
