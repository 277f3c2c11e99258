// BigAmount arithmetic and notation, the profile's save, and a store flush: the costs every hit,
// price label and purchase pays.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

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
// The peer's workload: 65 536 pairs (mantissa 1..10, exponent 0..300) from the same generator, a
// 31-bit linear congruence worked in doubles, so both sides run over the very same operands. Built
// before any timing; each benchmark iteration runs one operation over the whole array.
struct PairWorkload {
    // A power of two, 65 536, written as a shift; the arrays here and the result array in
    // OverPairs both take their length from it.
    static constexpr size_t COUNT = size_t{1} << 16;
    std::vector<BigAmount> A, B;
    PairWorkload() {
        double seed = 12345.0;
        // Each call advances the one shared seed and returns it scaled into [0, 1). The product
        // can reach about 2.4e18, beyond the 2^53 that a double holds exactly, so its low bits are
        // rounded; the same recurrence in 64-bit integers would give another sequence and other
        // operands.
        auto next = [&seed] {
            seed = std::fmod(seed * 1103515245.0 + 12345.0, 2147483648.0);
            return seed / 2147483648.0;
        };
        A.reserve(COUNT);
        B.reserve(COUNT);
        for (size_t i = 0; i < COUNT; ++i) {
            // The four draws stand in separate statements because their order decides the
            // operands, and the order of evaluation inside a single call's arguments is
            // unspecified. A draw of 0.5 gives a mantissa of 5.5 or an exponent of 150; as draws
            // stay below 1, exponents run from 0 to 299.
            const double am = 1.0 + 9.0 * next();
            const auto ae = static_cast<int64_t>(std::floor(300.0 * next()));
            const double bm = 1.0 + 9.0 * next();
            const auto be = static_cast<int64_t>(std::floor(300.0 * next()));
            A.push_back(BigAmount::FromMantissaExponent(am, ae));
            B.push_back(BigAmount::FromMantissaExponent(bm, be));
        }
    }
};

const PairWorkload& Pairs() {
    // Built on the first call and then shared, so all the pair benchmarks work on the same arrays.
    static const PairWorkload pairs;
    return pairs;
}

template <typename Result, typename Op>
void OverPairs(benchmark::State& state, Op op) {
    // Fetched before the loop starts the clock, so whichever benchmark runs first is not charged
    // for building the pairs.
    const PairWorkload& w = Pairs();
    std::vector<Result> out(PairWorkload::COUNT);
    for (auto _ : state) {
        for (size_t i = 0; i < PairWorkload::COUNT; ++i) out[i] = op(w.A[i], w.B[i]);
        // Together these make the compiler treat the whole result array as read, so it cannot drop
        // the loop above as dead work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const auto ops = static_cast<double>(state.iterations()) * static_cast<double>(PairWorkload::COUNT);
    state.SetItemsProcessed(static_cast<int64_t>(ops));
    // An inverted rate is elapsed seconds divided by the value, and the value is in units of 1e9
    // operations. Ten iterations are 655 360 operations; if they take 6.5536 ms, the counter shows
    // 0.0065536 / 0.00065536 = 10 ns.
    state.counters["ns_per_op"] =
        benchmark::Counter(ops * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BigAmountAdd(benchmark::State& state) {
    OverPairs<BigAmount>(state, [](const BigAmount& a, const BigAmount& b) { return a + b; });
}
BENCHMARK(BM_BigAmountAdd)->Unit(benchmark::kMicrosecond);

void BM_BigAmountMultiply(benchmark::State& state) {
    OverPairs<BigAmount>(state, [](const BigAmount& a, const BigAmount& b) { return a * b; });
}
BENCHMARK(BM_BigAmountMultiply)->Unit(benchmark::kMicrosecond);

void BM_BigAmountDivide(benchmark::State& state) {
    OverPairs<BigAmount>(state, [](const BigAmount& a, const BigAmount& b) { return a / b; });
}
BENCHMARK(BM_BigAmountDivide)->Unit(benchmark::kMicrosecond);

void BM_BigAmountCompare(benchmark::State& state) {
    OverPairs<int>(state, [](const BigAmount& a, const BigAmount& b) { return BigAmount::Compare(a, b); });
}
BENCHMARK(BM_BigAmountCompare)->Unit(benchmark::kMicrosecond);

void BM_BigAmountPowReal(benchmark::State& state) {
    // The second operand is ignored; the exponent 1.5 is the one CheckPeerCases verifies as well.
    OverPairs<BigAmount>(state, [](const BigAmount& a, const BigAmount&) { return a.Pow(1.5); });
}
BENCHMARK(BM_BigAmountPowReal)->Unit(benchmark::kMicrosecond);

void BM_BigAmountPowInt(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // The exponent cycles through 0 to 299, so the time reported is an average over small and
        // large powers. One iteration is a single operation here, not a pass over the pairs.
        BigAmount p = BigAmount(1.15).Pow(i++ % 300);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_BigAmountPowInt);

// Labels as the screens write them: prices and gold from 1000 up (suffixed), health below it.
template <typename Make>
void NotateOver(benchmark::State& state, Make make) {
    // The amounts are made before the loop, so their construction stays out of the timing.
    std::vector<BigAmount> amounts;
    for (int i = 0; i < 1024; ++i) amounts.push_back(make(i));
    size_t i = 0;
    for (auto _ : state) {
        std::string text = Methods::Notate(amounts[i++ % amounts.size()], 2);
        benchmark::DoNotOptimize(text);
    }
}

void BM_Notate(benchmark::State& state) {
    // Mantissas step from 1.0 to 9.8 and exponents from 3 to 302. As 89 and 300 share no factor,
    // the 1024 amounts are all different pairs; i = 100 gives 2.1 with exponent 103.
    NotateOver(state,
               [](int i) { return BigAmount::FromMantissaExponent(1.0 + (i % 89) * 0.1, 3 + i % 300); });
}
BENCHMARK(BM_Notate);

void BM_NotateBelowThousand(benchmark::State& state) {
    // Values run from 0.25 to 998.25, under the thousand limit and with a fraction in each.
    NotateOver(state, [](int i) { return BigAmount(static_cast<double>(i % 999) + 0.25); });
}
BENCHMARK(BM_NotateBelowThousand);

// A profile controller on a fresh engine with the given store.
struct ProfileFixture {
    explicit ProfileFixture(std::shared_ptr<KeyValueStore> store) {
        Log::SetConsole(false);
        Engine::Reset();
        // The store is in place before InitUser runs, and the empty scene is committed before the
        // object that carries the controller is created.
        KeyValueStore::SetInstance(std::move(store));
        (void)PersistenceSettings::Load(Paths::DataDir());
        SceneManager::Register("Bench", [](Scene&) {});
        SceneManager::LoadScene("Bench");
        SceneManager::CommitPendingLoad();
        User = GameObject::Create("User")->AddComponent<UserController>();
        User->InitUser();
    }
    ~ProfileFixture() {
        // The engine is reset while the store is still installed, so anything its teardown does
        // with the store finds the same one.
        Engine::Reset();
        KeyValueStore::SetInstance(nullptr);
    }
    // Belongs to the game object it was added to; the fixture does not delete it.
    UserController* User = nullptr;
};

void BM_ProfileSave(benchmark::State& state) {
    ProfileFixture f(std::make_shared<MemoryKeyValueStore>());
    int gems = 0;
    for (auto _ : state) {
        // The count changes on every pass, so no save repeats the value set just before it.
        f.User->SetGem(gems++ % 1000);
        // Someone uses the store after every save: the whole record and its hash are written each time.
        KeyValueStore::SettleDeferred();
    }
}
BENCHMARK(BM_ProfileSave);

void BM_ProfileSaveInBurst(benchmark::State& state) {
    ProfileFixture f(std::make_shared<MemoryKeyValueStore>());
    int gems = 0;
    f.User->SetGem(gems++);  // the record is pending from here: the saves below wait with a copy
    for (auto _ : state) f.User->SetGem(gems++ % 1000);
    // Settles the pending record after the timed loop, while the fixture and its store still
    // exist.
    KeyValueStore::SettleDeferred();
}
BENCHMARK(BM_ProfileSaveInBurst);

void BM_ProfileSaveAndFlushToDisk(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "velmora-bench-store";
    // Clears what an earlier, interrupted run may have left, so the database starts empty.
    std::filesystem::remove_all(dir);
    auto store = SqliteKeyValueStore::Open((dir / "velmora.db").string());
    // The fixture gets its own share of the store; the one kept here is what the loop flushes
    // directly.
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
