/*
 * Folds the draw calls of a frame, in order, into one running FNV-1a hash. Each call mixes a tag
 * for its kind and then its arguments, which all reach the hash through the 64-bit Mix. An
 * argument that is not mixed in cannot change the signature, so a new parameter or style field
 * that affects the picture has to be added here too.
 */
#include "platform/render/FrameSignature.h"

#include <cstring>

namespace {
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;
// Distinct values keep calls with equal arguments apart, such as a filled and an outlined
// rectangle.
enum Call : std::uint64_t { CLEAR = 1, RECT, ROUNDED, OUTLINE, CIRCLE, ARC, POLYGON, LINE, TEXT, PUSH, POP };
}  // namespace

void FrameSignature::Mix(std::uint64_t value) {
    // Takes the bytes from lowest to highest by shifting, so the byte order of the machine does
    // not matter. Zero bytes count too, as the multiplication still runs.
    for (int i = 0; i < 8; ++i) {
        _hash ^= (value >> (8 * i)) & 0xffu;
        _hash *= FNV_PRIME;
    }
}

void FrameSignature::Mix(float value) {
    std::uint32_t bits = 0;
    // Hashes the exact bits rather than a rounded value, so the smallest change counts; 0 and -0
    // also differ.
    std::memcpy(&bits, &value, sizeof bits);
    Mix(static_cast<std::uint64_t>(bits));
}

void FrameSignature::Mix(Color c) {
    Mix(c.r);
    Mix(c.g);
    Mix(c.b);
    Mix(c.a);
}

void FrameSignature::Mix(const Rect& r) {
    Mix(r.x);
    Mix(r.y);
    Mix(r.width);
    Mix(r.height);
}

void FrameSignature::Mix(Vector2 v) {
    Mix(v.x);
    Mix(v.y);
}

void FrameSignature::Clear(Color color) {
    // Clear is mixed in like other calls and does not restart the hash; Reset does that.
    Mix(std::uint64_t{CLEAR});
    Mix(color);
}

void FrameSignature::FillRect(const Rect& rect, Color color) {
    Mix(std::uint64_t{RECT});
    Mix(rect);
    Mix(color);
}

void FrameSignature::FillRoundedRect(const Rect& rect, float radius, Color color) {
    Mix(std::uint64_t{ROUNDED});
    Mix(rect);
    Mix(radius);
    Mix(color);
}

void FrameSignature::DrawRectOutline(const Rect& rect, float thickness, Color color) {
    Mix(std::uint64_t{OUTLINE});
    Mix(rect);
    Mix(thickness);
    Mix(color);
}

void FrameSignature::FillCircle(Vector2 center, float radius, Color color) {
    Mix(std::uint64_t{CIRCLE});
    Mix(center);
    Mix(radius);
    Mix(color);
}

void FrameSignature::FillArc(Vector2 center, float outerRadius, float innerRadius, float startDeg,
                             float sweepDeg, Color color) {
    Mix(std::uint64_t{ARC});
    Mix(center);
    Mix(outerRadius);
    Mix(innerRadius);
    Mix(startDeg);
    Mix(sweepDeg);
    Mix(color);
}

void FrameSignature::FillPolygon(const std::vector<Vector2>& points, Color color) {
    Mix(std::uint64_t{POLYGON});
    // The count goes first, so that points cannot be mistaken for the values that follow them.
    Mix(static_cast<std::uint64_t>(points.size()));
    for (Vector2 p : points) Mix(p);
    Mix(color);
}

void FrameSignature::DrawLine(Vector2 a, Vector2 b, float thickness, Color color) {
    Mix(std::uint64_t{LINE});
    Mix(a);
    Mix(b);
    Mix(thickness);
    Mix(color);
}

void FrameSignature::DrawText(const std::string& utf8, Vector2 topLeft, const TextStyle& style) {
    Mix(std::uint64_t{TEXT});
    Mix(static_cast<std::uint64_t>(utf8.size()));
    for (unsigned char ch : utf8) Mix(static_cast<std::uint64_t>(ch));
    Mix(topLeft);
    Mix(style.Size);
    // The cast picks the overload: a bool converts equally well to an integer and a float, which
    // would make the call ambiguous.
    Mix(static_cast<std::uint64_t>(style.Bold));
    Mix(style.Tint);
    Mix(style.Outline);
    Mix(style.OutlineWidth);
}

void FrameSignature::PushClip(const Rect& rect) {
    Mix(std::uint64_t{PUSH});
    Mix(rect);
}

void FrameSignature::PopClip() {
    Mix(std::uint64_t{POP});
}
