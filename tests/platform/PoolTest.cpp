/*
 * Checks that a pool hands out despawned objects again, forgets those destroyed elsewhere and
 * destroys objects it never spawned. The prefab counts how often it builds, so a reused object
 * shows as an unchanged count, while Pooled counts its spawn and despawn calls.
 */
#include "TestSupport.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Prefab.h"

namespace {
struct Pooled : Component {
    int Spawns = 0;
    int Despawns = 0;
    void OnSpawn() override { ++Spawns; }
    void OnDespawn() override { ++Despawns; }
};
Prefab MakePrefab(int* built) {
    // The lambda keeps the pointer, so the counter must outlive the prefab.
    return {"Unit", [built](Transform* parent) {
                ++*built;
                auto* go = GameObject::Create("Unit", parent);
                go->AddComponent<Pooled>();
                return go;
            }};
}
}  // namespace

class PoolTest : public EngineTest {};

TEST_F(PoolTest, DespawnedObjectsAreReusedAndHandlesStayValid) {
    int built = 0;
    ObjectPool pool;
    Prefab prefab = MakePrefab(&built);
    auto* root = GameObject::Create("root");
    int spawnedEvents = 0;
    auto sub = pool.Spawned.Subscribe([&](GameObject*) { ++spawnedEvents; });

    GameObject* a = pool.Spawn(prefab, &root->GetTransform());
    Ref<GameObject> handle(a);
    EXPECT_EQ(a->GetTransform().Parent(), &root->GetTransform());
    EXPECT_EQ(a->GetComponent<Pooled>()->Spawns, 1);
    EXPECT_TRUE(pool.Despawn(a));
    Frames(1);
    EXPECT_TRUE(handle) << "despawned objects are kept, not destroyed";
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->GetComponent<Pooled>()->Despawns, 1);

    GameObject* b = pool.Spawn(prefab, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(b->GetComponent<Pooled>()->Spawns, 2);
    EXPECT_EQ(spawnedEvents, 2);

    // The only object built so far is in use again, so the pool has to build a second one.
    GameObject* c = pool.Spawn(prefab, nullptr);
    EXPECT_NE(c, b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pool.SpawnedCount(), 2u);
}

TEST_F(PoolTest, ObjectsDestroyedElsewhereAreForgotten) {
    int built = 0;
    ObjectPool pool;
    Prefab prefab = MakePrefab(&built);
    GameObject* a = pool.Spawn(prefab, nullptr);
    pool.Despawn(a);
    // The object is lying free in the pool when it is destroyed, so the next spawn must skip it
    // and build anew.
    GameObject::Destroy(a);
    Frames(1);
    GameObject* b = pool.Spawn(prefab, nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(pool.FreeCount("Unit"), 0u);
}

TEST_F(PoolTest, DespawningAStrangerDestroysIt) {
    ObjectPool pool;
    Ref<GameObject> stranger(GameObject::Create("stranger"));
    EXPECT_FALSE(pool.Despawn(stranger.Get()));
    Frames(1);
    EXPECT_FALSE(stranger);
}
