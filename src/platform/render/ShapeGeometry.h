#pragma once
// Plane geometry shared by the procedural sprites and the renderers: outlines of the basic shapes
// as point lists, polygon offsets (for outlines and edge smoothing) and triangulation.

#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"

class ShapeGeometry {
public:
    /// Segments for a full circle of `radiusPixels` so that no chord strays more than a quarter pixel.
    static int CircleSegments(float radiusPixels);
    /// Twice the signed area; positive when the points turn counter-clockwise in a y-up frame.
    static float SignedArea2(const std::vector<Vector2>& points);
    /// Points of an axis-aligned ellipse around `center`, counter-clockwise in a y-up frame.
    static std::vector<Vector2> Ellipse(Vector2 center, Vector2 radii, int segments);
    /// A rectangle from `min` to `max` with corners rounded by `radius` (clamped to fit).
    static std::vector<Vector2> RoundedRect(Vector2 min, Vector2 max, float radius, int segmentsPerCorner);
    /// A stadium filling `size` around `center`, rounded at the ends of its long axis.
    static std::vector<Vector2> Capsule(Vector2 center, Vector2 size, int segmentsPerEnd);
    /// Moves every edge outwards by `distance` (inwards when negative), joining with mitres that
    /// are cut at `miterLimit` times the distance. Works for either winding.
    static std::vector<Vector2> Offset(const std::vector<Vector2>& points, float distance,
                                       float miterLimit = 3.0f);
    /// Outward unit mitre directions scaled so that moving each vertex by `distance` times its
    /// vector moves both adjacent edges by `distance`, limited to `miterLimit`.
    static std::vector<Vector2> MiterVectors(const std::vector<Vector2>& points, float miterLimit = 3.0f);
    /// Triangle indices for a simple polygon (convex or concave, either winding); a fan when the
    /// polygon is not simple.
    static std::vector<int> Triangulate(const std::vector<Vector2>& points);
    /// True when every turn goes the same way and the outline winds round once.
    static bool IsConvex(const std::vector<Vector2>& points);
    /// Drops repeated consecutive points and a closing point equal to the first.
    static std::vector<Vector2> Clean(const std::vector<Vector2>& points);
};
