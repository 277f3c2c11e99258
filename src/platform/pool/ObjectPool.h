#pragma once
// Reuses objects made from prefabs: Spawn hands out a despawned copy (or builds a new one) under
// a parent and tells its components OnSpawn; Despawn deactivates it and tells them OnDespawn.
// Despawned objects are not destroyed, so handles to them stay valid.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

class GameObject;
class Transform;
struct Prefab;

class ObjectPool {
public:
    GameObject* Spawn(const Prefab& prefab, Transform* parent);
    /// Takes the object back; false when it did not come from this pool (it is then destroyed).
    bool Despawn(GameObject* object);
    bool IsSpawned(const GameObject* object) const;
    size_t FreeCount(const std::string& prefabName) const;
    size_t SpawnedCount() const;
    /// Forgets every object (they die with their scene).
    void Clear();

    Event<GameObject*> Spawned;
    Event<GameObject*> Despawned;

private:
    struct Entry {
        Ref<GameObject> Object;
        std::string PrefabName;
        bool Spawned = false;
    };
    void Prune();
    std::vector<Entry> _entries;
};
