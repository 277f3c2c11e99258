/*
 * Turns shapes into point lists and polygons into triangle indices, keeping no state between
 * calls. The shape builders list points counter-clockwise and do not repeat the first one at the
 * end; loops over edges wrap round instead. Capsule is built on RoundedRect, and Offset cleans its
 * points before asking MiterVectors for directions. Triangulate takes its points as they come and
 * lets IsConvex choose between a fan and ear clipping.
 */
#include "platform/render/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float PI = 3.14159265358979f;

// Twice the signed area of triangle abc: positive when c lies left of the line from a to b in a
// y-up frame, zero when the three are in line.
float Cross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Counter-clockwise triangle; points on an edge count as inside so that ears never swallow them.
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}
}  // namespace

int ShapeGeometry::CircleSegments(float radiusPixels) {
    if (!(radiusPixels > 0.25f)) return 8;
    if (!(radiusPixels < 1e6f)) return 256;  // also NaN-safe: the step below would round to 0
    // A chord spanning twice this angle strays from the circle by radius * (1 - cos(step)), a
    // quarter pixel, so the full circle needs PI / step chords. A radius of 100 gives a step of
    // about 0.0707 and 44.4 chords, rounded up to 45.
    const float step = std::acos(1.0f - 0.25f / radiusPixels);
    const int n = static_cast<int>(std::ceil(PI / step));
    return std::clamp(n, 8, 256);
}

float ShapeGeometry::SignedArea2(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

std::vector<Vector2> ShapeGeometry::Ellipse(Vector2 center, Vector2 radii, int segments) {
    segments = std::max(3, segments);
    std::vector<Vector2> out;
    out.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({center.x + std::cos(t) * radii.x, center.y + std::sin(t) * radii.y});
    }
    return out;
}

std::vector<Vector2> ShapeGeometry::RoundedRect(Vector2 min, Vector2 max, float radius,
                                                int segmentsPerCorner) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    // Half the shorter side is the most that fits: a 4 by 2 box asked for radius 3 gets 1, and the
    // arcs on its short sides then meet.
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    if (radius <= 0.0f || segmentsPerCorner < 1) return {min, {max.x, min.y}, max, {min.x, max.y}};
    std::vector<Vector2> out;
    const Vector2 centers[4] = {{max.x - radius, min.y + radius},
                                {max.x - radius, max.y - radius},
                                {min.x + radius, max.y - radius},
                                {min.x + radius, min.y + radius}};
    // Corners in counter-clockwise order, each from its start angle through a quarter turn.
    for (int c = 0; c < 4; ++c) {
        const float start = -0.5f * PI + static_cast<float>(c) * 0.5f * PI;
        // Both ends of the quarter turn are emitted, giving segmentsPerCorner + 1 points a corner;
        // where two arcs meet, the shared point comes twice and Clean drops one.
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            const float t = start + 0.5f * PI * static_cast<float>(i) / static_cast<float>(segmentsPerCorner);
            out.push_back({centers[c].x + std::cos(t) * radius, centers[c].y + std::sin(t) * radius});
        }
    }
    return Clean(out);
}

std::vector<Vector2> ShapeGeometry::Capsule(Vector2 center, Vector2 size, int segmentsPerEnd) {
    const Vector2 half = size * 0.5f;
    return RoundedRect(center - half, center + half, std::min(half.x, half.y),
                       std::max(1, segmentsPerEnd / 2));
}

// Expects consecutive points to differ, since the direction of an edge comes from normalizing
// their difference; Offset ensures this with Clean.
std::vector<Vector2> ShapeGeometry::MiterVectors(const std::vector<Vector2>& p, float miterLimit) {
    const size_t n = p.size();
    std::vector<Vector2> out(n);
    if (n < 3) return out;
    // Outward normals depend on the winding.
    const float sign = SignedArea2(p) >= 0.0f ? 1.0f : -1.0f;
    auto normal = [&](Vector2 a, Vector2 b) {
        const Vector2 d = (b - a).Normalized();
        return Vector2{d.y, -d.x} * sign;
    };
    for (size_t i = 0; i < n; ++i) {
        const Vector2 n1 = normal(p[(i + n - 1) % n], p[i]);
        const Vector2 n2 = normal(p[i], p[(i + 1) % n]);
        Vector2 m = n1 + n2;
        const float len = m.Magnitude();
        if (len < 1e-4f) {
            out[i] = n1;
            continue;
        }
        m = m / len;
        // The sum of the two normals points along the mitre. Dividing by the cosine of half the
        // turn gives its length: at a square corner the cosine is 0.707 and the scale 1.414, so
        // normals (1, 0) and (0, 1) give (1, 1). Sharp tips would run far out, so the limit caps
        // them; at 3 that happens for corners under about 39 degrees.
        const float cosHalf = Vector2::Dot(m, n1);
        const float scale = cosHalf > 1e-4f ? std::min(1.0f / cosHalf, miterLimit) : miterLimit;
        out[i] = m * scale;
    }
    return out;
}

std::vector<Vector2> ShapeGeometry::Offset(const std::vector<Vector2>& points, float distance,
                                           float miterLimit) {
    const std::vector<Vector2> p = Clean(points);
    const std::vector<Vector2> m = MiterVectors(p, miterLimit);
    std::vector<Vector2> out(p.size());
    for (size_t i = 0; i < p.size(); ++i) out[i] = p[i] + m[i] * distance;
    return out;
}

std::vector<int> ShapeGeometry::Triangulate(const std::vector<Vector2>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<int> tris;
    if (n < 3) return tris;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    if (IsConvex(p)) {
        // Circles, rounded boxes and capsules: a fan, without the cost of ear clipping.
        tris.reserve(static_cast<size_t>(n - 2) * 3);
        for (int i = 1; i + 1 < n; ++i) tris.insert(tris.end(), {0, i, i + 1});
        return tris;
    }
    // The ear tests expect counter-clockwise order. Reversing the indices, not the points, keeps
    // the result valid for the caller's list.
    if (SignedArea2(p) < 0.0f) std::reverse(idx.begin(), idx.end());

    // Ear clipping: O(n^2) or so, plenty for icon outlines.
    int guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            const int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            const float turn = Cross(p[a], p[b], p[c]);
            if (turn < 0.0f) continue;  // reflex vertex
            if (turn == 0.0f) {         // collinear: drop the middle point
                tris.insert(tris.end(), {a, b, c});
                idx.erase(idx.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                const int q = idx[j];
                if (q == a || q == b || q == c) continue;
                // A different index at the same position as a corner, as where an outline touches
                // itself, must not block the ear.
                if (p[q] == p[a] || p[q] == p[b] || p[q] == p[c]) continue;
                if (InTriangle(p[q], p[a], p[b], p[c])) empty = false;
            }
            if (!empty) continue;
            tris.insert(tris.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    if (idx.size() == 3) {
        tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    } else if (idx.size() > 3) {
        // Not a simple polygon: a fan over what is left still covers it roughly.
        for (size_t i = 1; i + 1 < idx.size(); ++i) tris.insert(tris.end(), {idx[0], idx[i], idx[i + 1]});
    }
    return tris;
}

bool ShapeGeometry::IsConvex(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    if (n < 3) return false;
    float sign = 0.0f;
    float turned = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        const float cross = Cross(a, b, c);
        if (cross == 0.0f) continue;
        if (sign == 0.0f) sign = cross;
        if ((cross > 0.0f) != (sign > 0.0f)) return false;
        // A star turns the same way at every vertex but winds round more than once.
        const Vector2 u = b - a, v = c - b;
        // Adds the signed turn at b: a square totals 2 PI, while a five-pointed star turns 144
        // degrees five times, 4 PI, and fails the test below. The 0.1 there allows for rounding.
        turned += std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
    }
    return sign != 0.0f && std::fabs(turned) < 2.0f * PI + 0.1f;
}

// Each point is compared with the last one kept and dropped when closer than about 1e-6; points
// with a NaN or infinite coordinate go too. The result may be empty or too short for a polygon.
std::vector<Vector2> ShapeGeometry::Clean(const std::vector<Vector2>& points) {
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (const Vector2& v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
        if (!out.empty() && (out.back() - v).SqrMagnitude() < 1e-12f) continue;
        out.push_back(v);
    }
    while (out.size() > 1 && (out.front() - out.back()).SqrMagnitude() < 1e-12f) out.pop_back();
    return out;
}
