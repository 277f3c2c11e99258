#pragma once
// A rotation as a unit quaternion. The battle only turns about z, but rotations are kept as
// quaternions so that the turn rules (RotateTowards, angle between rotations) hold exactly.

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
