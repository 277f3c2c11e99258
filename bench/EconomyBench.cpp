// BigAmount arithmetic and notation, the profile's save, and a store flush: the costs every hit,
// price label and purchase pays.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "economy/BigAmount.h"
#include "economy/Methods.h"
#include "economy/PersistenceSettings.h"
#include "economy/UserController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
BigAmount Sample(int i) {
    return BigAmount::FromMantissaExponent(1.0 + (i % 89) * 0.1, i % 40);
}

void BM_BigAmountAdd(benchmark::State& state) {
    BigAmount acc;
    int i = 0;
    for (auto _ : state) {
        acc = acc + Sample(i++);
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_BigAmountAdd);

void BM_BigAmountMultiply(benchmark::State& state) {
    BigAmount acc(1.0);
    int i = 0;
    for (auto _ : state) {
        acc = Sample(i++) * Sample(i);
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_BigAmountMultiply);

void BM_BigAmountDivide(benchmark::State& state) {
    BigAmount acc;
    int i = 0;
    for (auto _ : state) {
        acc = Sample(i++) / Sample(i + 3);
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_BigAmountDivide);

void BM_BigAmountCompare(benchmark::State& state) {
    int i = 0;
    bool less = false;
    for (auto _ : state) {
        less ^= Sample(i++) < Sample(i + 7);
        benchmark::DoNotOptimize(less);
    }
}
BENCHMARK(BM_BigAmountCompare);

void BM_BigAmountPowReal(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        BigAmount p = BigAmount(1.15).Pow(static_cast<double>(i++ % 300) + 0.5);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_BigAmountPowReal);

void BM_BigAmountPowInt(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        BigAmount p = BigAmount(1.15).Pow(i++ % 300);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_BigAmountPowInt);

void BM_Notate(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::string text = Methods::Notate(Sample(i++), 2);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Notate);

void BM_NotateBelowThousand(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::string text = Methods::Notate(BigAmount(static_cast<double>(i++ % 999) + 0.25), 2);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_NotateBelowThousand);

// A profile controller on a fresh engine with the given store.
struct ProfileFixture {
    explicit ProfileFixture(std::shared_ptr<KeyValueStore> store) {
        Log::SetConsole(false);
        Engine::Reset();
        KeyValueStore::SetInstance(std::move(store));
        (void)PersistenceSettings::Load(Paths::DataDir());
        SceneManager::Register("Bench", [](Scene&) {});
        SceneManager::LoadScene("Bench");
        SceneManager::CommitPendingLoad();
        User = GameObject::Create("User")->AddComponent<UserController>();
        User->InitUser();
    }
    ~ProfileFixture() {
        Engine::Reset();
        KeyValueStore::SetInstance(nullptr);
    }
    UserController* User = nullptr;
};

void BM_ProfileSave(benchmark::State& state) {
    ProfileFixture f(std::make_shared<MemoryKeyValueStore>());
    int gems = 0;
    for (auto _ : state) f.User->SetGem(gems++ % 1000);  // stores the whole record and its hash
}
BENCHMARK(BM_ProfileSave);

void BM_ProfileSaveAndFlushToDisk(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "velmora-bench-store";
    std::filesystem::remove_all(dir);
    auto store = SqliteKeyValueStore::Open((dir / "velmora.db").string());
    ProfileFixture f(store);
    int gems = 0;
    for (auto _ : state) {
        f.User->SetGem(gems++ % 1000);
        store->Flush();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProfileSaveAndFlushToDisk)->Unit(benchmark::kMicrosecond);
}  // namespace
