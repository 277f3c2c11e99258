/*
 * Runs each frame over the persistent scene and then the active one, if there is one. Component
 * hooks run first, then timers and tweens. Objects queued for destruction are freed after those,
 * and a pending scene load is committed later still, so neither happens in the middle of a walk.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TimerManager.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace {
struct EngineState {
    float Accumulator = 0.0f;
    bool Focus = true;
    bool Quit = false;
};
EngineState g;

template <class F>
void ForEachScene(F&& f) {
    f(SceneManager::PersistentScene());
    if (Scene* active = SceneManager::ActiveScene()) f(*active);
}
}  // namespace

void Engine::Reset() {
    SceneManager::Reset();
    PhysicsWorld::DestroyAll();
    TimerManager::Reset();
    Tweens::Reset();
    Input::Reset();
    Time::Reset();
    Audio::Reset();
    g = EngineState{};
}

void Engine::Frame(float dt) {
    dt = std::max(0.0f, dt);
    Time::Advance(dt);
    ForEachScene([](Scene& s) { s.StartPending(); });
    // A long frame adds at most 0.25 s, so with 0.02 s steps it runs 12 or 13 of them; time beyond
    // that is dropped.
    g.Accumulator += std::min(dt, MAX_FRAME_TIME);
    // At 1/60 s a frame, the first adds 0.0167 and runs no step; the second reaches 0.0333, runs
    // one and keeps 0.0133. The tolerance accepts a sum that rounding left just short.
    while (g.Accumulator >= Time::FIXED_DELTA_TIME - 1e-6f) {
        g.Accumulator -= Time::FIXED_DELTA_TIME;
        ForEachScene([](Scene& s) { s.FixedUpdate(); });
    }
    ForEachScene([](Scene& s) { s.Update(); });
    TimerManager::Tick();
    Tweens::Tick(dt);
    ForEachScene([](Scene& s) { s.CommitDestroyed(); });
    SceneManager::CommitPendingLoad();
    Input::EndFrame();
}

void Engine::RunFor(float seconds, float dt) {
    // Count whole frames so rounding never adds or drops one.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::SetFocus(bool hasFocus) {
    if (g.Focus == hasFocus) return;
    g.Focus = hasFocus;
    ForEachScene([hasFocus](Scene& s) { s.ApplyFocus(hasFocus); });
}

bool Engine::HasFocus() {
    return g.Focus;
}
void Engine::RequestQuit() {
    g.Quit = true;
}
bool Engine::QuitRequested() {
    return g.Quit;
}
