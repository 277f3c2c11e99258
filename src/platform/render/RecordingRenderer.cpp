/*
 * Draws nothing and appends each drawing call to Calls, so that a caller can inspect what was
 * drawn and in what order. Make starts each record with its kind, colour and the clip in force;
 * the drawing method then adds its geometry. The clip stack holds rectangles already intersected
 * with their parents, so its top alone describes the current clip. Text sizes come from a simple
 * formula and need no font.
 */
#include "platform/render/RecordingRenderer.h"

#include <algorithm>

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that do not overlap give a zero size instead of a negative one: x ranges 0 to 10
    // and 20 to 30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Code points, not bytes, so that accented names measure like plain ones.
int CodePoints(const std::string& s) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. An e with an acute accent
    // is C3 A9: C3 counts, A9 does not, so the result is 1.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

RenderCall RecordingRenderer::Make(RenderCall::Kind kind, Color color) const {
    RenderCall c;
    c.Type = kind;
    c.Tint = color;
    if (!_clips.empty()) {
        c.Clipped = true;
        c.Clip = _clips.back();
    }
    return c;
}

std::vector<RenderCall> RecordingRenderer::CallsOf(RenderCall::Kind kind) const {
    std::vector<RenderCall> out;
    for (const RenderCall& c : Calls)
        if (c.Type == kind) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingRenderer::Texts() const {
    std::vector<std::string> out;
    for (const RenderCall& c : Calls)
        if (c.Type == RenderCall::Kind::DrawText) out.push_back(c.Text);
    return out;
}

bool RecordingRenderer::DrewText(const std::string& text) const {
    const auto texts = Texts();
    // Matches the whole string of one DrawText call, not a part of it or text split over several
    // calls.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void RecordingRenderer::Clear(Color color) {
    // Appends a record like the other calls; earlier records and the clip stack stay as they are.
    Calls.push_back(Make(RenderCall::Kind::Clear, color));
}

void RecordingRenderer::FillRect(const Rect& rect, Color color) {
    RenderCall c = Make(RenderCall::Kind::FillRect, color);
    c.Area = rect;
    Calls.push_back(std::move(c));
}

void RecordingRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    RenderCall c = Make(RenderCall::Kind::FillRoundedRect, color);
    c.Area = rect;
    c.A = radius;
    Calls.push_back(std::move(c));
}

void RecordingRenderer::DrawRectOutline(const Rect& rect, float thickness, Color color) {
    RenderCall c = Make(RenderCall::Kind::DrawRectOutline, color);
    c.Area = rect;
    c.A = thickness;
    Calls.push_back(std::move(c));
}

void RecordingRenderer::FillCircle(Vector2 center, float radius, Color color) {
    RenderCall c = Make(RenderCall::Kind::FillCircle, color);
    c.Points = {center};
    c.A = radius;
    // The bounding square: centre (10, 10) with radius 4 gives {6, 6, 8, 8}.
    c.Area = {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    Calls.push_back(std::move(c));
}

void RecordingRenderer::FillArc(Vector2 center, float outerRadius, float innerRadius, float startDeg,
                                float sweepDeg, Color color) {
    RenderCall c = Make(RenderCall::Kind::FillArc, color);
    c.Points = {center};
    c.A = outerRadius;
    c.B = innerRadius;
    c.StartDeg = startDeg;
    c.SweepDeg = sweepDeg;
    // Covers the full outer circle whatever the sweep, so it can be larger than the arc itself.
    c.Area = {center.x - outerRadius, center.y - outerRadius, 2 * outerRadius, 2 * outerRadius};
    Calls.push_back(std::move(c));
}

void RecordingRenderer::FillPolygon(const std::vector<Vector2>& points, Color color) {
    RenderCall c = Make(RenderCall::Kind::FillPolygon, color);
    c.Points = points;
    // An empty polygon is still recorded, with its Area left at the default; points[0] must not be
    // read then.
    if (!points.empty()) {
        float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
        for (const Vector2& p : points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        c.Area = {x0, y0, x1 - x0, y1 - y0};
    }
    Calls.push_back(std::move(c));
}

void RecordingRenderer::DrawLine(Vector2 a, Vector2 b, float thickness, Color color) {
    RenderCall c = Make(RenderCall::Kind::DrawLine, color);
    // Area is not set for a line; its extent has to be taken from Points and the thickness in A.
    c.Points = {a, b};
    c.A = thickness;
    Calls.push_back(std::move(c));
}

void RecordingRenderer::DrawText(const std::string& utf8, Vector2 topLeft, const TextStyle& style) {
    RenderCall c = Make(RenderCall::Kind::DrawText, style.Tint);
    c.Text = utf8;
    c.Style = style;
    c.Points = {topLeft};
    const Vector2 size = MeasureText(utf8, style);
    c.Area = {topLeft.x, topLeft.y, size.x, size.y};
    Calls.push_back(std::move(c));
}

Vector2 RecordingRenderer::MeasureText(const std::string& utf8, const TextStyle& style) {
    // A negative size measures as zero. At size 20, "abc" is 0.55 * 20 * 3 = 33 wide and 24 high;
    // a line break counts as one more character and adds no height.
    const float size = std::max(0.0f, style.Size);
    return {0.55f * size * static_cast<float>(CodePoints(utf8)), 1.2f * size};
}

void RecordingRenderer::PushClip(const Rect& rect) {
    const Rect clip = _clips.empty() ? rect : Intersect(_clips.back(), rect);
    // Made before the new clip is pushed, so the record carries the outer clip. Its Area is the
    // rectangle as requested, while the stack receives the intersected one.
    RenderCall c = Make(RenderCall::Kind::PushClip, Color::Clear());
    c.Area = rect;
    Calls.push_back(std::move(c));
    _clips.push_back(clip);
}

void RecordingRenderer::PopClip() {
    // An unmatched pop is a caller's bug; ignore it rather than corrupt the stack.
    if (!_clips.empty()) _clips.pop_back();
    // Made after the pop, so it carries the restored outer clip, as the matching push does. An
    // unmatched pop is recorded too.
    Calls.push_back(Make(RenderCall::Kind::PopClip, Color::Clear()));
}
