#pragma once
// The gameplay scene's object pools: one for characters, and the two projectile pools (orbs,
// and arrows with every other shot), with the templates they were filled from.

#include <string>

#include "platform/core/Component.h"
#include "platform/pool/ObjectPool.h"

class GameObject;
class Transform;
struct Prefab;

class PoolController : public Component {
public:
    ObjectPool CharacterPool;
    ObjectPool ProjectileMagicPool;
    ObjectPool ProjectileArrowPool;

    /// Spawns a copy of `prefab` from the character pool.
    GameObject* SpawnCharacter(const Prefab& prefab, Transform* parent);
    /// Spawns a projectile from the pool its kind belongs to.
    GameObject* SpawnProjectile(const Prefab& prefab, Transform* parent);
    /// Returns the object to whichever pool it came from; destroys it when none did.
    void Despawn(GameObject* object);
    /// Whether orbs of this template name use the magic pool.
    static bool IsMagicProjectile(const std::string& prefabName);

    void OnDestroy() override;
};
