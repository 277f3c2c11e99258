/*
 * Holds a colour as four floats and converts it to and from 8-bit channels. Arithmetic works on
 * the floats without clamping, so values may leave the nominal range in between; the limits are
 * applied only when a channel is read back as a byte.
 */
#pragma once
// A colour with float channels in [0, 1], as design data and tints give them.

#include <cmath>
#include <cstdint>
#include <string_view>

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    /// From 8-bit channels.
    static constexpr Color Rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// Parses "#RRGGBB" or "#RRGGBBAA" (the leading '#' optional); false when the text is not one.
    static bool TryParseHtml(std::string_view text, Color& out);

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Multiplies alpha as well, so tinting with a half-transparent colour halves the opacity.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    // `t` is not clamped: 0 gives x, 1 gives y, and values outside that range extrapolate.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    std::uint8_t R8() const { return Channel8(r); }
    std::uint8_t G8() const { return Channel8(g); }
    std::uint8_t B8() const { return Channel8(b); }
    std::uint8_t A8() const { return Channel8(a); }

private:
    // Clamps first, as a value such as 1.2 would give 306 and wrap in a byte. Rounding to nearest
    // turns 0.5 into 128.
    static std::uint8_t Channel8(float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<std::uint8_t>(std::lround(v * 255.0f));
    }
};
