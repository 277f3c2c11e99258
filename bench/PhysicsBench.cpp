// The bare cost of one physics step of a battle-sized crowd, to compare the whole battle frame
// against: two armies of dynamic circle bodies pushed into each other every step, as the move
// and attack states do. Each body has a solid circle; the second argument says which bodies
// also carry a wider trigger (1: every body, 4: one in four, about what a battle has with its
// tanks, blades and arrows).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/random/Random.h"

namespace {
struct Crowd {
    std::vector<Rigidbody2D*> Bodies;
    PhysicsWorld* World = nullptr;
};

Crowd MakeCrowd(int count, int triggerEvery) {
    Log::SetEnabled(false);
    Log::SetConsole(false);
    Engine::Reset();
    PhysicsWorld::DestroyAll();
    Physics2D::ResetCollisionMatrix();
    SceneManager::Register("BenchScene", [](Scene&) {});
    SceneManager::LoadScene("BenchScene");
    SceneManager::CommitPendingLoad();
    Random::Seed(7);
    Crowd crowd;
    crowd.World = &Physics2D::ActiveWorld();
    for (int i = 0; i < count; ++i) {
        const bool home = i % 2 == 0;
        GameObject* go = GameObject::Create(home ? "Home" : "Enemy");
        go->Layer = home ? PhysicsLayers::HOME_CHARACTER : PhysicsLayers::ENEMY;
        // Armies in two bands of a 12 x 30 m field, 12 m apart.
        const float x = Random::Range(-6.0f, 6.0f);
        const float y = home ? Random::Range(-15.0f, -6.0f) : Random::Range(6.0f, 15.0f);
        go->GetTransform().SetLocalPosition({x, y, 0.0f});
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetLinearDrag(2.0f);
        rb->SetFreezeRotation(true);
        go->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        if (i % triggerEvery == 0) {
            auto* trigger = go->AddComponent<CircleCollider2D>();
            trigger->SetRadius(0.6f);
            trigger->SetIsTrigger(true);
        }
        crowd.Bodies.push_back(rb);
    }
    return crowd;
}

void Push(Crowd& crowd) {
    for (size_t i = 0; i < crowd.Bodies.size(); ++i) {
        Rigidbody2D* rb = crowd.Bodies[i];
        Vector2 p = rb->Position();
        Vector2 dir = (Vector2{0.0f, i % 2 == 0 ? 15.0f : -15.0f} - p).Normalized();
        if (rb->Velocity().Magnitude() < 3.0f) rb->AddForce(dir * std::sqrt(3.0f) * 10.0f);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    Crowd crowd = MakeCrowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Let the armies meet first, so the step measured is the crowded one of a battle.
    for (int i = 0; i < 150; ++i) {
        Push(crowd);
        crowd.World->Step(0.02f);
    }
    for (auto _ : state) {
        Push(crowd);
        crowd.World->Step(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
    PhysicsWorld::DestroyAll();
}
BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{100, 300, 1000}, {1, 4}})
    ->ArgNames({"bodies", "triggerEvery"})
    ->Unit(benchmark::kMicrosecond);

void BM_OverlapCircle(benchmark::State& state) {
    Crowd crowd = MakeCrowd(static_cast<int>(state.range(0)), 4);
    std::vector<Collider2D*> hits;
    size_t found = 0;
    int i = 0;
    for (auto _ : state) {
        hits.clear();
        Vector2 c = crowd.Bodies[static_cast<size_t>(i++) % crowd.Bodies.size()]->Position();
        crowd.World->OverlapCircleAll(c, 2.0f, static_cast<int>(PhysicsLayers::Mask(PhysicsLayers::ENEMY)),
                                      hits);
        found += hits.size();
    }
    benchmark::DoNotOptimize(found);
    Engine::Reset();
    PhysicsWorld::DestroyAll();
}
BENCHMARK(BM_OverlapCircle)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace
