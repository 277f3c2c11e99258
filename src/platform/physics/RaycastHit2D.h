#pragma once
// The first collider a physics ray met: where, with which surface normal and how far along.

#include "platform/math/Vector2.h"

class Collider2D;

struct RaycastHit2D {
    /// Null when the ray hit nothing; valid until the world changes.
    Collider2D* Collider = nullptr;
    Vector2 Point;
    Vector2 Normal;
    /// Metres from the origin to the point.
    float Distance = 0.0f;
    /// Share of the ray's length at the point, 0 to 1.
    float Fraction = 0.0f;

    explicit operator bool() const { return Collider != nullptr; }
};
