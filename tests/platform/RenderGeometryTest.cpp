/*
 * Checks polygon helpers mostly through areas: triangles must add up to the polygon they came
 * from, and an offset square must have the area of the larger or smaller square. Areas stay
 * doubled throughout, as SignedArea2 gives them, and signs are dropped so that winding does not
 * matter. Degenerate input is checked by the number of points or indices that come back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/ShapeGeometry.h"

namespace {
// Twice the area, from the cross product of two edges. For (0, 0), (2, 0), (2, 2) it is 2 * 2 - 0
// * 2 = 4.
float TriangleArea2(Vector2 a, Vector2 b, Vector2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}
}  // namespace

// Triangles must cover the polygon exactly once, whatever its winding or shape.
TEST(RenderGeometryTest, TriangulationCoversSimplePolygonsExactly) {
    struct Case {
        const char* Name;
        std::vector<Vector2> Points;
        bool Convex;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        {"square clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true},
        {"notched", {{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}}, false},
        {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, false},
        {"star",
         {{0, 5}, {1, 1}, {5, 1}, {2, -1}, {3, -5}, {0, -2}, {-3, -5}, {-2, -1}, {-5, 1}, {-1, 1}},
         false},
        {"with collinear point", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        {"circle", ShapeGeometry::Ellipse({3, 3}, {2, 1}, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShapeGeometry::IsConvex(c.Points), c.Convex);
        const std::vector<int> tris = ShapeGeometry::Triangulate(c.Points);
        ASSERT_EQ(tris.size() % 3, 0u);
        float sum = 0.0f;
        for (size_t i = 0; i < tris.size(); i += 3)
            sum += TriangleArea2(c.Points[tris[i]], c.Points[tris[i + 1]], c.Points[tris[i + 2]]);
        // A gap alone would lower the sum and an overlap alone would raise it. The 2 x 2 square
        // gives 4 + 4 = 8 along either diagonal.
        EXPECT_NEAR(sum, std::fabs(ShapeGeometry::SignedArea2(c.Points)), 1e-3f);
    }
}

TEST(RenderGeometryTest, OffsetMovesEdgesOutwardForEitherWinding) {
    for (bool clockwise : {false, true}) {
        std::vector<Vector2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
        if (clockwise) square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
        const std::vector<Vector2> grown = ShapeGeometry::Offset(square, 0.5f);
        // Moving each side out by 0.5 turns 2 x 2 into 3 x 3, area 9; moving it in leaves 1 x 1.
        EXPECT_NEAR(std::fabs(ShapeGeometry::SignedArea2(grown)), 2 * 9.0f, 1e-3f) << clockwise;
        const std::vector<Vector2> shrunk = ShapeGeometry::Offset(square, -0.5f);
        EXPECT_NEAR(std::fabs(ShapeGeometry::SignedArea2(shrunk)), 2 * 1.0f, 1e-3f) << clockwise;
    }
}

TEST(RenderGeometryTest, DegenerateInputGivesNothingRatherThanGarbage) {
    EXPECT_TRUE(ShapeGeometry::Triangulate({}).empty());
    EXPECT_TRUE(ShapeGeometry::Triangulate({{0, 0}, {1, 1}}).empty());
    // The repeated (0, 0), the NAN point and the closing copy of the first point go, which leaves
    // (0, 0), (1, 0) and (1, 1).
    EXPECT_EQ(ShapeGeometry::Clean({{0, 0}, {0, 0}, {1, 0}, {NAN, 1}, {1, 1}, {0, 0}}).size(), 3u);
    // A radius of 5 cannot fit a 2 x 1 rectangle, so the outline must have as many points as a
    // capsule of that size.
    EXPECT_EQ(ShapeGeometry::RoundedRect({0, 0}, {2, 1}, 5.0f, 4).size(),
              ShapeGeometry::Capsule({1, 0.5f}, {2, 1}, 8).size());
}
