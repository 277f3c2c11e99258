#pragma once
// The drawing interface the scene and the UI draw through. The window adapter implements it
// with SDL (on screen, or on a software surface for screenshots); tests may record calls.
// Coordinates are window pixels with the origin at the top left.

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

struct TextStyle {
    float Size = 32.0f;  // pixel height of the font
    bool Bold = false;
    Color Tint = Color::White();
    Color Outline = Color::Clear();  // drawn around the glyphs when its alpha is above 0
    float OutlineWidth = 0.0f;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual Vector2 OutputSize() const = 0;
    virtual void Clear(Color color) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    virtual void FillRoundedRect(const Rect& rect, float radius, Color color) = 0;
    virtual void DrawRectOutline(const Rect& rect, float thickness, Color color) = 0;
    virtual void FillCircle(Vector2 center, float radius, Color color) = 0;
    /// A ring or a pie: the arc from `startDeg` sweeping `sweepDeg` (clockwise on screen, 0 = up).
    virtual void FillArc(Vector2 center, float outerRadius, float innerRadius, float startDeg, float sweepDeg,
                         Color color) = 0;
    /// A convex or simple polygon, points in order.
    virtual void FillPolygon(const std::vector<Vector2>& points, Color color) = 0;
    virtual void DrawLine(Vector2 a, Vector2 b, float thickness, Color color) = 0;
    /// One run of text with its top-left corner at `topLeft`.
    virtual void DrawText(const std::string& utf8, Vector2 topLeft, const TextStyle& style) = 0;
    /// Width and height the run would take.
    virtual Vector2 MeasureText(const std::string& utf8, const TextStyle& style) = 0;
    /// Restricts drawing to `rect` until PopClip; clips nest by intersection.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;
};
