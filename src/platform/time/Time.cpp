#include "platform/time/Time.h"

#include <chrono>
#include <ctime>

namespace {
struct Clock {
    float Delta = 0.0f;
    double SinceStart = 0.0;
    double SceneLoadedAt = 0.0;
    std::int64_t Frames = 0;
    bool UtcFixed = false;
    std::int64_t UtcBase = 0;
    double UtcFixedAt = 0.0;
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

std::int64_t Time::UtcNow() {
    if (g_clock.UtcFixed)
        return g_clock.UtcBase + static_cast<std::int64_t>(g_clock.SinceStart - g_clock.UtcFixedAt);
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Time::SetUtcNow(std::int64_t seconds) {
    g_clock.UtcFixed = true;
    g_clock.UtcBase = seconds;
    g_clock.UtcFixedAt = g_clock.SinceStart;
}

void Time::ClearUtcOverride() {
    g_clock.UtcFixed = false;
}

int Time::LocalDayOfWeek(std::int64_t utcSeconds) {
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_wday;
}

int Time::WallMilliseconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms % 1000);
}

void Time::Advance(float dt) {
    g_clock.Delta = dt;
    g_clock.SinceStart += dt;
    ++g_clock.Frames;
}

void Time::MarkSceneLoaded() {
    g_clock.SceneLoadedAt = g_clock.SinceStart;
}

void Time::Reset() {
    bool fixed = g_clock.UtcFixed;
    std::int64_t base = g_clock.UtcBase;
    g_clock = Clock{};
    if (fixed) {
        g_clock.UtcFixed = true;
        g_clock.UtcBase = base;
    }
}
