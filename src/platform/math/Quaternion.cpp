/*
 * Builds, measures and blends rotations, taking and returning angles in degrees and working in
 * radians inside. RotateTowards measures the gap with Angle and passes the allowed share of it to
 * Slerp.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Quaternion Quaternion::AngleZ(float degrees) {
    float half = degrees * DEG_TO_RAD * 0.5f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    auto axis = [](float deg, int a) {
        float h = deg * DEG_TO_RAD * 0.5f;
        Quaternion q{0, 0, 0, std::cos(h)};
        (a == 0 ? q.x : a == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    return axis(yDeg, 1) * axis(xDeg, 0) * axis(zDeg, 2);
}

float Quaternion::EulerZ() const {
    float siny = 2.0f * (w * z + x * y);
    float cosy = 1.0f - 2.0f * (y * y + z * z);
    float deg = std::atan2(siny, cosy) * RAD_TO_DEG;
    // atan2 gives -180 to 180, so -90 becomes 270. A tiny negative angle can round up to exactly
    // 360, which the next line folds to 0.
    if (deg < 0.0f) deg += 360.0f;
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding errors out
    // of acos's invalid range.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Treat nearly equal rotations as equal, like the engine does.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(d) * 2.0f * RAD_TO_DEG;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    // Negating one end keeps its rotation but makes the blend take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to zero and dividing by it loses accuracy, so
    // a normalised linear blend is used.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also prevents a division by zero below. With 90 degrees to go and 30 allowed, t is 1/3.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// The direction (1, 0) gives -90 degrees, a clockwise quarter turn from +y. A direction of almost
// no length has no usable angle and gives the identity.
Quaternion Quaternion::LookUp2D(Vector2 direction) {
    if (direction.SqrMagnitude() < 1e-12f) return Identity();
    // Angle of the direction measured from +y, counter-clockwise.
    float deg = std::atan2(-direction.x, direction.y) * RAD_TO_DEG;
    return AngleZ(deg);
}
