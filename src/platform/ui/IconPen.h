#pragma once
// The pen every procedural icon is drawn with, the engine's own icons and those the game
// registers (IconPainter::Register): shapes laid out in a unit square (u right, v down) that the
// pen maps onto the icon's square on screen, tinted by the icon's tint.

#include <initializer_list>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Renderer.h"

struct IconPen {
    Renderer& R;
    float X, Y, S;
    Color Tint;

    Vector2 P(float u, float v) const { return {X + u * S, Y + v * S}; }
    Color C(Color c) const { return c * Tint; }
    void Poly(std::initializer_list<Vector2> uv, Color c) const {
        std::vector<Vector2> pts;
        pts.reserve(uv.size());
        for (Vector2 p : uv) pts.push_back(P(p.x, p.y));
        R.FillPolygon(pts, C(c));
    }
    void PolyV(const std::vector<Vector2>& uv, Color c) const {
        std::vector<Vector2> pts;
        pts.reserve(uv.size());
        for (Vector2 p : uv) pts.push_back(P(p.x, p.y));
        R.FillPolygon(pts, C(c));
    }
    void Circle(float u, float v, float rad, Color c) const { R.FillCircle(P(u, v), rad * S, C(c)); }
    void Box(float u0, float v0, float u1, float v1, Color c) const {
        R.FillRect({X + u0 * S, Y + v0 * S, (u1 - u0) * S, (v1 - v0) * S}, C(c));
    }
    void Round(float u0, float v0, float u1, float v1, float rad, Color c) const {
        R.FillRoundedRect({X + u0 * S, Y + v0 * S, (u1 - u0) * S, (v1 - v0) * S}, rad * S, C(c));
    }
    void Line(float u0, float v0, float u1, float v1, float thick, Color c) const {
        R.DrawLine(P(u0, v0), P(u1, v1), thick * S, C(c));
    }
    void Arc(float u, float v, float outer, float inner, float start, float sweep, Color c) const {
        R.FillArc(P(u, v), outer * S, inner * S, start, sweep, C(c));
    }
    /// The ten corners of a five-pointed star centred on (cu, cv), point up.
    static std::vector<Vector2> StarPoints(float cu, float cv, float outer, float inner);
};

/// The icons' shared colours.
namespace IconColors {
inline const Color GOLD = Color::Rgb8(255, 201, 64);
inline const Color GOLD_DARK = Color::Rgb8(214, 140, 26);
inline const Color GOLD_LIGHT = Color::Rgb8(255, 232, 140);
inline const Color INK = Color::Rgb8(28, 30, 48);
inline const Color WHITE = Color::White();
inline const Color STEEL = Color::Rgb8(196, 206, 222);
inline const Color STEEL_DARK = Color::Rgb8(120, 132, 156);
inline const Color WOOD = Color::Rgb8(150, 92, 48);
}  // namespace IconColors
