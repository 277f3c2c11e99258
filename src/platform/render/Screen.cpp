/*
 * Keeps the window size and the safe-area insets in one shared state that the static methods read
 * and write. The setters bring values into range before storing them, so the getters compute
 * without checks. The safe area is derived again on each call, so a resize moves it without the
 * insets being set again.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace {
struct ScreenState {
    int Width = 540;
    int Height = 960;
    Screen::Insets Insets;
};
ScreenState g;

float Clamp01(float v) {
    return v >= 0.0f ? std::min(v, 0.99f) : 0.0f;
}  // NaN reads as 0
}  // namespace

int Screen::Width() {
    return g.Width;
}
int Screen::Height() {
    return g.Height;
}
Vector2 Screen::Size() {
    return {static_cast<float>(g.Width), static_cast<float>(g.Height)};
}

void Screen::SetSize(int width, int height) {
    g.Width = std::max(1, width);
    g.Height = std::max(1, height);
}

Rect Screen::SafeArea() {
    const Rect v = SafeAreaViewport();
    const float w = static_cast<float>(g.Width);
    const float h = static_cast<float>(g.Height);
    // Viewport y grows upwards; window pixels grow downwards.
    return {v.x * w, (1.0f - v.YMax()) * h, v.width * w, v.height * h};
}

Rect Screen::SafeAreaViewport() {
    const Insets& i = g.Insets;
    return {i.Left, i.Bottom, 1.0f - i.Left - i.Right, 1.0f - i.Top - i.Bottom};
}

Screen::Insets Screen::SafeAreaInsets() {
    return g.Insets;
}

void Screen::SetSafeAreaInsets(const Insets& insets) {
    Insets c{Clamp01(insets.Top), Clamp01(insets.Bottom), Clamp01(insets.Left), Clamp01(insets.Right)};
    // Keep at least 1% of the window usable in each direction.
    if (c.Top + c.Bottom > 0.99f) {
        // Scaling both by one factor keeps their ratio: top 0.9 and bottom 0.9 give s = 0.55 and
        // end at 0.495 each.
        const float s = 0.99f / (c.Top + c.Bottom);
        c.Top *= s;
        c.Bottom *= s;
    }
    if (c.Left + c.Right > 0.99f) {
        const float s = 0.99f / (c.Left + c.Right);
        c.Left *= s;
        c.Right *= s;
    }
    g.Insets = c;
}

void Screen::Reset() {
    g = ScreenState{};
}
