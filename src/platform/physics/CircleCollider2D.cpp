/*
 * Describes a circle of the stored radius and rebuilds the collider when that changes.
 */
#include "platform/physics/CircleCollider2D.h"

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    Refresh();
}

Collider2D::ShapeDesc CircleCollider2D::Shape() const {
    ShapeDesc d;
    d.ShapeKind = ShapeDesc::Kind::Circle;
    d.Radius = _radius;
    return d;
}
