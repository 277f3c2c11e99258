#pragma once
// A circle collider: the body shape of every character and most projectiles. The radius scales
// with the larger of the object's x and y scale.

#include "platform/physics/Collider2D.h"

class CircleCollider2D : public Collider2D {
public:
    /// Metres, before scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    ShapeDesc Shape() const override;

private:
    float _radius = 0.5f;
};
