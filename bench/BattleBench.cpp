// The battle's frame cost with crowds of 100, 300 and 1000 characters (every character's logic, the
// physics stepper and the projectiles, in the real gameplay scene, health labels on as the game has
// them), the same frames drawn with the software renderer into an off-screen canvas, the bare Box2D
// step of the same bodies for comparison, and a whole simulated 30-level run. Crowds spread over an
// area in proportion to their size, so the density (and with it the contacts per body) is the same
// at every size; each case measures a fixed number of frames after the armies have met.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleCrowd.h"
#include "battle/GameController.h"
#include "battle/HpParentUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "combat/Character.h"
#include "core/SceneNames.h"
#include "economy/GameResources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "platform/storage/KeyValueStore.h"
#include "shell/ControllerManager.h"
#include "sim/SimRunner.h"

namespace {
constexpr float FRAME = 1.0f / 60.0f;
// Player kinds and the enemy kinds of the first episode, cycled through.

// Frames measured per repetition, after set-up.
constexpr int MEASURED_FRAMES = 600;
// Drawn frames cost far more; fewer of them make as steady a median.
constexpr int MEASURED_DRAWN_FRAMES = 200;

/// Opens the gameplay scene and fills it with `count` characters, half a side each, made
/// unkillable so that the crowd keeps fighting for as long as the benchmark runs. With `labels`
/// every character carries its health label, as in the game (the simulator leaves them out).
bool BuildCrowd(int count, bool labels = true) {
    Log::SetEnabled(false);
    Log::SetConsole(false);
    SimRunner runner(SimOptions{});
    std::string error;
    if (!runner.StartProfile(&error)) return false;
    HpParentUI::SetLabelsKept(labels);
    GameController::GameType = GameType::Default;
    SceneManager::LoadScene(SceneNames::Gameplay);
    SceneManager::CommitPendingLoad();
    for (int i = 0; i < 3; ++i) Engine::Frame(FRAME);
    GameController* game = GameController::Instance;
    Level* level = game ? game->LevelController->CurrentLevel() : nullptr;
    if (!level) return false;
    Random::Seed(11);
    BattleCrowd::Fill(*game->SpawnController, *level, *ControllerManager::Instance->GameResources, count);
    // Let the armies meet, so the frames measured are the crowded ones of a battle.
    for (int f = 0; f < 240; ++f) Engine::Frame(FRAME);
    return true;
}

void TearDown() {
    Engine::Reset();
    KeyValueStore::SetInstance(nullptr);
}

void BM_BattleFrame(benchmark::State& state) {
    if (!BuildCrowd(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the battle could not be built");
        return;
    }
    PhysicsWorld::ResetStepClock();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::Frame(FRAME);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Measured inside the frames: the stepper's share, and Box2D's own part of it.
    state.counters["physics_share"] = PhysicsWorld::StepSeconds() / wall;
    state.counters["solver_share"] = PhysicsWorld::SolverSeconds() / wall;
    state.counters["characters"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    TearDown();
}
BENCHMARK(BM_BattleFrame)
    ->Iterations(MEASURED_FRAMES)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->ArgName("characters")
    ->Unit(benchmark::kMicrosecond);

/// The frame as the simulator plays it, without health labels: what the labels cost.
void BM_BattleFrameNoLabels(benchmark::State& state) {
    if (!BuildCrowd(static_cast<int>(state.range(0)), false)) {
        state.SkipWithError("the battle could not be built");
        return;
    }
    for (auto _ : state) Engine::Frame(FRAME);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    TearDown();
}
BENCHMARK(BM_BattleFrameNoLabels)
    ->Iterations(MEASURED_FRAMES)
    ->Arg(300)
    ->ArgName("characters")
    ->Unit(benchmark::kMicrosecond);

/// The frame and its drawing: the software renderer paints the whole scene into an off-screen canvas
/// of the game's default window size each frame, as the window without a GPU does.
void BM_BattleFrameDrawn(benchmark::State& state) {
    if (!BuildCrowd(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the battle could not be built");
        return;
    }
    SoftwareCanvas canvas;
    std::string error;
    if (!canvas.Open(Screen::Width(), Screen::Height(), &error)) {
        state.SkipWithError(("no canvas: " + error).c_str());
        TearDown();
        return;
    }
    double drawing = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Engine::Frame(FRAME);
        const auto drawStart = std::chrono::steady_clock::now();
        canvas.RenderScene();
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["drawing_share"] = drawing / wall;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    TearDown();
}
BENCHMARK(BM_BattleFrameDrawn)
    ->Iterations(MEASURED_DRAWN_FRAMES)
    ->Arg(100)
    ->Arg(300)
    ->ArgName("characters")
    ->Unit(benchmark::kMicrosecond);

void BM_BattleBox2DStep(benchmark::State& state) {
    if (!BuildCrowd(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the battle could not be built");
        return;
    }
    PhysicsWorld& world = PhysicsWorld::ForScene(SceneManager::ActiveScene());
    for (auto _ : state) world.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    TearDown();
}
BENCHMARK(BM_BattleBox2DStep)
    ->Iterations(MEASURED_FRAMES)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->ArgName("characters")
    ->Unit(benchmark::kMicrosecond);

/// A carried profile plays runs until one clears all 30 levels of episode 1; that run's wall time is
/// the figure (the runs before it only build the profile up).
void BM_SimulatedRun(benchmark::State& state) {
    Log::SetEnabled(false);
    Log::SetConsole(false);
    for (auto _ : state) {
        SimOptions options;
        options.Seed = 1;
        options.ProfileRuns = 1000;
        SimRunner runner(options);
        std::string error;
        if (!runner.StartProfile(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        bool done = false;
        for (int run = 1; run <= 60 && !done; ++run) {
            PhysicsWorld::ResetStepClock();
            const auto start = std::chrono::steady_clock::now();
            const SimRunRecord& record = runner.PlayRun(run, 1);
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!record.EpisodeCompleted) continue;
            done = true;
            state.SetIterationTime(wall);
            state.counters["run"] = record.Run;
            state.counters["levels"] = record.LevelReached;
            state.counters["sim_seconds"] = record.Seconds;
            state.counters["sim_per_wall_second"] = record.Seconds / wall;
            state.counters["physics_share"] = PhysicsWorld::StepSeconds() / wall;
        }
        Engine::Reset();
        KeyValueStore::SetInstance(nullptr);
        if (!done) {
            state.SkipWithError("no run completed episode 1 within 60 carried runs");
            return;
        }
    }
}
BENCHMARK(BM_SimulatedRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
