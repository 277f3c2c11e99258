#pragma once
// The one clock of the process. The engine steps it each frame: by real time in the window,
// by a fixed frame time headless. Game logic reads time only from here, never from the wall
// clock, except for stored moments (UTC seconds) and calendar days, which come from `UtcNow`
// and `LocalDayOfWeek` so that tests can set them.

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

    /// Whole UTC seconds since 1970-01-01 (the device clock, or the test's fixed moment plus
    /// the time the clock has run since it was fixed).
    static std::int64_t UtcNow();
    /// Fixes the UTC moment; following calls to `UtcNow` advance with the engine clock.
    static void SetUtcNow(std::int64_t seconds);
    /// Back to the device clock.
    static void ClearUtcOverride();
    /// Day of the week of `utcSeconds` in the device's local calendar: 0 Sunday ... 6 Saturday.
    static int LocalDayOfWeek(std::int64_t utcSeconds);
    /// Milliseconds part (0 to 999) of the current local time.
    static int WallMilliseconds();

    // Driven by the engine only.
    static void Advance(float dt);
    static void MarkSceneLoaded();
    static void Reset();
};
