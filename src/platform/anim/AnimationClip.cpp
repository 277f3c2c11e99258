/*
 * Samples a track by finding the two keys around the time and blending between them.
 */
#include "platform/anim/AnimationClip.h"

Vector3 AnimationClip::Track::Sample(float time) const {
    if (Keys.empty()) return Target == Property::Scale ? Vector3::One() : Vector3{};
    if (time <= Keys.front().Time) return Keys.front().Value;
    if (time >= Keys.back().Time) return Keys.back().Value;
    for (size_t i = 1; i < Keys.size(); ++i) {
        const Key& b = Keys[i];
        if (time > b.Time) continue;
        const Key& a = Keys[i - 1];
        const float span = b.Time - a.Time;
        // With keys at 1 and 3 seconds, time 2.5 gives (2.5 - 1) / 2 = 0.75 of the way.
        return span > 0.0f ? Vector3::Lerp(a.Value, b.Value, (time - a.Time) / span) : b.Value;
    }
    return Keys.back().Value;
}
