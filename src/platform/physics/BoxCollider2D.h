#pragma once
// An axis-aligned (in the object's frame) box collider: walls, bricks and blades.

#include "platform/physics/Collider2D.h"

class BoxCollider2D : public Collider2D {
public:
    /// Full width and height in metres, before scale.
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size);

protected:
    ShapeDesc Shape() const override;

private:
    Vector2 _size{1.0f, 1.0f};
};
