/*
 * Picks a pool by template name when a projectile is spawned, but by asking the pools themselves
 * when an object comes back. Callers therefore need not remember where an object came from.
 */
#include "combat/PoolController.h"

#include "platform/core/GameObject.h"
#include "platform/pool/Prefab.h"

GameObject* PoolController::SpawnCharacter(const Prefab& prefab, Transform* parent) {
    return CharacterPool.Spawn(prefab, parent);
}

bool PoolController::IsMagicProjectile(const std::string& prefabName) {
    // Matches anywhere in the name and is case-sensitive: "FireOrb" goes to the magic pool,
    // "Fireorb" to the arrow pool.
    return prefabName.find("Orb") != std::string::npos;
}

GameObject* PoolController::SpawnProjectile(const Prefab& prefab, Transform* parent) {
    return (IsMagicProjectile(prefab.Name) ? ProjectileMagicPool : ProjectileArrowPool).Spawn(prefab, parent);
}

void PoolController::Despawn(GameObject* object) {
    if (!object) return;
    // At most one pool takes the object back, since the loop ends at the first that has it
    // spawned.
    for (ObjectPool* pool : {&CharacterPool, &ProjectileArrowPool, &ProjectileMagicPool}) {
        if (pool->IsSpawned(object)) {
            pool->Despawn(object);
            return;
        }
    }
    // A pooled object already taken back is inactive and stays put; one from no pool goes.
    if (object->ActiveSelf()) GameObject::Destroy(object);
}

void PoolController::OnDestroy() {
    CharacterPool.Clear();
    ProjectileMagicPool.Clear();
    ProjectileArrowPool.Clear();
}
