/*
 * Hands out objects built from prefabs and takes them back for reuse. One list holds both the
 * objects in use and the spare ones, told apart by a flag that Spawn sets and Despawn clears
 * before either informs the components and raises its event. Entries whose reference has gone
 * empty stay in the list until the next Spawn, so the counts skip them.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/pool/Prefab.h"

namespace {
void Notify(GameObject* object, bool spawn) {
    for (auto* c : object->GetComponentsInChildren<Component>(true)) {
        if (spawn)
            c->OnSpawn();
        else
            c->OnDespawn();
    }
}
}  // namespace

void ObjectPool::Prune() {
    std::erase_if(_entries, [](const Entry& e) { return !e.Object; });
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Transform* parent) {
    // Has to run before the search, which dereferences e.Object without a null check.
    Prune();
    for (auto& e : _entries) {
        if (e.Spawned || e.PrefabName != prefab.Name || e.Object->IsDestroyPending()) continue;
        GameObject* object = e.Object.Get();
        // Marked before the callbacks, so a component that spawns from OnSpawn cannot be given
        // this same object. The entry is not touched after them, because a nested Spawn may prune
        // or grow the list.
        e.Spawned = true;
        object->GetTransform().SetParent(parent, false);
        object->SetActive(true);
        Notify(object, true);
        Spawned.Raise(object);
        return object;
    }
    GameObject* object = prefab.Instantiate(parent);
    if (!object) return nullptr;
    _entries.push_back({Ref<GameObject>(object), prefab.Name, true});
    object->SetActive(true);
    Notify(object, true);
    Spawned.Raise(object);
    return object;
}

bool ObjectPool::Despawn(GameObject* object) {
    if (!object) return false;
    auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.Object == object; });
    if (it == _entries.end()) {
        GameObject::Destroy(object);
        return false;
    }
    // A repeated Despawn succeeds without a second round of callbacks or events.
    if (!it->Spawned) return true;
    it->Spawned = false;
    Notify(object, false);
    object->SetActive(false);
    Despawned.Raise(object);
    return true;
}

bool ObjectPool::IsSpawned(const GameObject* object) const {
    for (auto& e : _entries)
        if (e.Object.Get() == object) return e.Spawned;
    return false;
}

size_t ObjectPool::FreeCount(const std::string& prefabName) const {
    size_t n = 0;
    for (auto& e : _entries) n += (e.Object && !e.Spawned && e.PrefabName == prefabName) ? 1 : 0;
    return n;
}

size_t ObjectPool::SpawnedCount() const {
    size_t n = 0;
    for (auto& e : _entries) n += (e.Object && e.Spawned) ? 1 : 0;
    return n;
}

void ObjectPool::Clear() {
    _entries.clear();
}
