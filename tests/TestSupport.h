#pragma once
// Shared test fixture: a fresh engine, an in-memory store, a fixed clock and captured log lines
// for each test, and helpers to step frames headless.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

class EngineTest : public ::testing::Test {
protected:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    void SetUp() override {
        Engine::Reset();
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        // A save problem noticed by an earlier test must not show on this one's screens.
        KeyValueStore::ResetSaveProblems();
        WallClock::SetUtcNow(1'700'000'000);
        Random::Seed(12345);
        Log::SetConsole(false);
        Log::SetCapture(true);
        Log::ClearCaptured();
        SceneManager::Register("TestScene", [](Scene&) {});
        SceneManager::LoadScene("TestScene");
        SceneManager::CommitPendingLoad();
    }
    void TearDown() override {
        Engine::Reset();
        KeyValueStore::SetInstance(nullptr);
        WallClock::UseDeviceClock();
        Log::SetCapture(false);
        Log::ClearCaptured();
    }

    /// Runs `frames` frames of 1/60 s.
    void Frames(int frames, float dt = FRAME_SECONDS) {
        for (int i = 0; i < frames; ++i) Engine::Frame(dt);
    }
    /// Runs frames until `seconds` of engine time have passed.
    void Seconds(float seconds, float dt = FRAME_SECONDS) { Engine::RunFor(seconds, dt); }

    std::shared_ptr<MemoryKeyValueStore> Store;
};
