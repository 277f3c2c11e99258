/*
 * Keeps the engine's running time and frame count in one process-wide record that Advance steps
 * and the getters read.
 */
#include "platform/time/Time.h"

#include "platform/time/WallClock.h"

namespace {
struct Clock {
    float Delta = 0.0f;
    double SinceStart = 0.0;
    double SceneLoadedAt = 0.0;
    std::int64_t Frames = 0;
};
Clock g_clock;
}  // namespace

float Time::DeltaTime() {
    return g_clock.Delta;
}
double Time::TimeSinceStart() {
    return g_clock.SinceStart;
}
double Time::TimeSinceLevelLoad() {
    return g_clock.SinceStart - g_clock.SceneLoadedAt;
}
std::int64_t Time::FrameCount() {
    return g_clock.Frames;
}

void Time::Advance(float dt) {
    g_clock.Delta = dt;
    g_clock.SinceStart += dt;
    ++g_clock.Frames;
}

void Time::MarkSceneLoaded() {
    g_clock.SceneLoadedAt = g_clock.SinceStart;
}

// The clock goes back to 0 first; WallClock must then move its own start mark, which was taken
// from the old time.
void Time::Reset() {
    g_clock = Clock{};
    WallClock::OnEngineReset();
}
