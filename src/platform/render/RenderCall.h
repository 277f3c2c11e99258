#pragma once
// One call a RecordingRenderer saw: its kind, its arguments and the clip in force.

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/Renderer.h"

struct RenderCall {
    enum class Kind {
        Clear,
        FillRect,
        FillRoundedRect,
        DrawRectOutline,
        FillCircle,
        FillArc,
        FillPolygon,
        DrawLine,
        DrawText,
        PushClip,
        PopClip
    };

    Kind Type = Kind::Clear;
    Color Tint;
    /// Rects of rect calls and clips; for text the measured box at its position.
    Rect Area;
    /// Centre of circles and arcs, ends of lines, polygon points, the text's top left.
    std::vector<Vector2> Points;
    /// Radius (rounded rects, circles, arcs' outer), thickness (outlines, lines).
    float A = 0.0f;
    /// Inner radius of arcs.
    float B = 0.0f;
    /// Start and sweep of arcs, in degrees.
    float StartDeg = 0.0f;
    float SweepDeg = 0.0f;
    std::string Text;
    TextStyle Style;
    /// The clip in force when the call was made (the whole output when `Clipped` is false).
    bool Clipped = false;
    Rect Clip;
};
