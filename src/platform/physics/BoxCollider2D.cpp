/*
 * Describes a box of the stored size and rebuilds the collider when that changes.
 */
#include "platform/physics/BoxCollider2D.h"

void BoxCollider2D::SetSize(Vector2 size) {
    _size = size;
    Refresh();
}

Collider2D::ShapeDesc BoxCollider2D::Shape() const {
    ShapeDesc d;
    d.ShapeKind = ShapeDesc::Kind::Box;
    d.Size = _size;
    return d;
}
