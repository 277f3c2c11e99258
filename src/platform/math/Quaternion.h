#pragma once
// A rotation as a unit quaternion. The battle only turns about z, but rotations are kept as
// quaternions so that the turn rules (RotateTowards, angle between rotations) hold exactly.

#include <cmath>

#include "platform/math/Vector3.h"

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {}; }
    /// Rotation of `degrees` about the z axis (counter-clockwise seen from the camera).
    static Quaternion AngleZ(float degrees);
    /// Euler angles in degrees, applied z, then x, then y, as the engine does.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    /// The z angle in degrees in [0, 360).
    float EulerZ() const;
    /// Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    /// Rotates `from` towards `to` by at most `maxDegrees`.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// A rotation whose up axis (y) points along `direction` in the xy plane.
    static Quaternion LookUp2D(Vector2 direction);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Quaternion Normalized() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

// Inline: every transform composes rotations many times a frame.
inline Quaternion Quaternion::Normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

inline Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

inline Vector3 Quaternion::operator*(Vector3 v) const {
    const float num = x * 2.0f, num2 = y * 2.0f, num3 = z * 2.0f;
    const float num4 = x * num, num5 = y * num2, num6 = z * num3;
    const float num7 = x * num2, num8 = x * num3, num9 = y * num3;
    const float num10 = w * num, num11 = w * num2, num12 = w * num3;
    return {(1.0f - (num5 + num6)) * v.x + (num7 - num12) * v.y + (num8 + num11) * v.z,
            (num7 + num12) * v.x + (1.0f - (num4 + num6)) * v.y + (num9 - num10) * v.z,
            (num8 - num11) * v.x + (num9 + num10) * v.y + (1.0f - (num4 + num5)) * v.z};
}
