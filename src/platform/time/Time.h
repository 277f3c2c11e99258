#pragma once
// The one clock of the process. The engine steps it each frame: by real time in the window,
// by a fixed frame time headless. Game logic reads time only from here, never from the wall
// clock; stored moments (UTC seconds) and calendar days come from `WallClock`.

#include <cstdint>

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;

    /// Seconds the current frame advanced the clock.
    static float DeltaTime();
    /// Seconds since the engine started.
    static double TimeSinceStart();
    /// Seconds since the current scene was loaded.
    static double TimeSinceLevelLoad();
    /// Frames run since the engine started.
    static std::int64_t FrameCount();

    // Driven by the engine only.
    static void Advance(float dt);
    static void MarkSceneLoaded();
    static void Reset();
};
