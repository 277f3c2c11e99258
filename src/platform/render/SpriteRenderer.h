#pragma once
// A procedural sprite: one filled shape (with an optional outline) sized in world units, placed at
// its object's world position, turned by its world rotation and stretched by its world scale.
// Sprite art is built from these, so nothing has to be loaded from image files.

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Drawable.h"
#include "platform/render/SpriteShape.h"

class SpriteRenderer : public Drawable {
public:
    SpriteShape Shape = SpriteShape::Box;
    /// Width and height in world units before the transform's scale.
    Vector2 Size{1.0f, 1.0f};
    Color FillColor = Color::White();
    /// Multiplied into fill and outline (hit flashes, fades).
    Color Tint = Color::White();
    /// Drawn around the shape, `OutlineWidth` world units wide, when its alpha is above 0.
    Color OutlineColor = Color::Clear();
    float OutlineWidth = 0.0f;
    /// Corner radius of a RoundedBox, in world units.
    float CornerRadius = 0.15f;
    /// Width of a Ring's band, in world units; `ArcSweepDegrees` below 360 draws part of it,
    /// clockwise from the sprite's up direction.
    float RingThickness = 0.1f;
    float ArcSweepDegrees = 360.0f;
    /// Polygon points in units of `Size` (a point at (0.5, 0.5) is the top-right corner of the box).
    std::vector<Vector2> Points;
    /// Mirrors the whole sprite, offset included, across its object's up axis.
    bool FlipX = false;
    /// Shift from the object's position, in world units before scale and rotation.
    Vector2 Offset;
    /// Above 0, the shape is drawn with light on it: the fill darkened by this share as its shadow,
    /// the lit face (the shape a little smaller, shifted towards the screen's top left however the
    /// sprite turns) in the fill, and a soft highlight.
    float Shading = 0.0f;
    static constexpr float LIT_FACE_SCALE = 0.86f;
    /// The lit face's and the highlight's shift, as shares of the drawn size (towards the top left).
    static constexpr float LIT_FACE_SHIFT = 0.06f;
    static constexpr float HIGHLIGHT_SHIFT = 0.2f;
    static constexpr float HIGHLIGHT_RADIUS = 0.13f;
    /// False hides the sprite without disabling the component.
    bool Visible = true;

    /// Blended over the fill by its alpha (a hit's white flash), after the tint.
    Color Flash = Color::Clear();

    Color EffectiveFill() const {
        const Color c = FillColor * Tint;
        if (Flash.a <= 0.0f) return c;
        return {c.r + (Flash.r - c.r) * Flash.a, c.g + (Flash.g - c.g) * Flash.a,
                c.b + (Flash.b - c.b) * Flash.a, c.a};
    }
    Color EffectiveOutline() const { return OutlineColor * Tint; }
    /// The shadowed part and the highlight of a shaded sprite.
    Color ShadowFill() const {
        const Color c = EffectiveFill();
        const float keep = 1.0f - Shading;
        return {c.r * keep, c.g * keep, c.b * keep, c.a};
    }
    Color HighlightFill() const {
        const Color c = EffectiveFill();
        return {c.r + (1.0f - c.r) * 0.6f, c.g + (1.0f - c.g) * 0.6f, c.b + (1.0f - c.b) * 0.6f, c.a * 0.85f};
    }

    void Draw(Renderer& renderer, const Camera& camera) override;

    /// The shape's outline in local sprite units (before flip, offset, scale and rotation), grown
    /// outwards by `grow` world units; `segmentsPerCircle` sets the smoothness of round parts.
    std::vector<Vector2> LocalOutline(float grow, int segmentsPerCircle) const;
    /// A point in sprite units to the world: flip, offset, scale, rotation, position.
    Vector3 LocalToWorld(Vector2 local) const;
};
