/*
 * Turns an image's settings into renderer calls for one frame. OnDraw settles colour, fill amount
 * and pixel sizes first, then a local lambda draws the icon or the shape, once for the shadow if
 * there is one and again for the body. Partial horizontal and vertical fills draw the body at full
 * size under a clip, so corners and outlines keep their geometry as the amount changes. Radial
 * fills draw an arc in place of the body. Canvas lengths are multiplied by the context's pixel
 * scale before use.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/ui/IconPainter.h"

namespace {
// Sizes stop at zero, so a thick outline cannot turn the inner rect inside out: a 10 wide rect
// inset by 6 gives width 0, not -2.
Rect Inset(const Rect& r, float d) {
    return {r.x + d, r.y + d, std::max(0.0f, r.width - 2 * d), std::max(0.0f, r.height - 2 * d)};
}

// Degrees counted clockwise from the top.
float OriginAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Top:
            return 0.0f;
        case FillOrigin::Right:
            return 90.0f;
        case FillOrigin::Bottom:
            return 180.0f;
        case FillOrigin::Left:
            return 270.0f;
    }
    return 0.0f;
}
}  // namespace

void Image::SetFillAmount(float amount) {
    FillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::OnDraw(const UiDrawContext& ctx) {
    Renderer& r = *ctx.Target;
    Color color = DrawColor();
    color.a *= ctx.Alpha;
    const Rect rect = ctx.WindowRect;
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    // FillAmount is a public field that can be set without SetFillAmount, so it is clamped again
    // here.
    const float amount = Fill == FillMethod::None ? 1.0f : std::clamp(FillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;

    // A radius above half the shorter side is cut down: a 40 by 20 pixel rect with radius 30 gets
    // 10.
    const float radius = std::min(CornerRadius * ctx.PixelScale, std::min(rect.width, rect.height) * 0.5f);
    const float outline = OutlineWidth * ctx.PixelScale;

    auto drawShape = [&](const Rect& at, Color fill, Color line) {
        if (Icon != IconKind::None) {
            IconPainter::Draw(r, Icon, at, fill);
            return;
        }
        const bool hasLine = outline > 0.0f && line.a > 0.0f;
        switch (Shape) {
            case ImageShape::Rect:
                r.FillRect(at, fill);
                if (hasLine) r.DrawRectOutline(at, outline, line);
                break;
            case ImageShape::Rounded:
                if (hasLine) {
                    r.FillRoundedRect(at, radius, line);
                    // The inner radius shrinks with the inset, so the band stays even round the
                    // corners: radius 12 with outline 3 leaves 9.
                    r.FillRoundedRect(Inset(at, outline), std::max(0.0f, radius - outline), fill);
                } else {
                    r.FillRoundedRect(at, radius, fill);
                }
                break;
            case ImageShape::Circle: {
                const float rad = std::min(at.width, at.height) * 0.5f;
                if (hasLine) {
                    r.FillCircle(at.Center(), rad, line);
                    r.FillCircle(at.Center(), std::max(0.0f, rad - outline), fill);
                } else {
                    r.FillCircle(at.Center(), rad, fill);
                }
                break;
            }
        }
    };

    if (ShadowColor.a > 0.0f) {
        Color shadow = ShadowColor;
        shadow.a *= ctx.Alpha * color.a;
        // Window y runs down while the offset's y runs up, hence the minus: an offset of -6 at
        // pixel scale 2 puts the shadow 12 pixels lower.
        const Rect at{rect.x + ShadowOffset.x * ctx.PixelScale, rect.y - ShadowOffset.y * ctx.PixelScale,
                      rect.width, rect.height};
        drawShape(at, shadow, Color::Clear());
    }

    Color line = OutlineColor;
    line.a *= ctx.Alpha;
    if (amount >= 1.0f) {
        drawShape(rect, color, line);
        return;
    }
    switch (Fill) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal: {
            const float w = rect.width * amount;
            const Rect clip = Origin == FillOrigin::Right ? Rect{rect.XMax() - w, rect.y, w, rect.height}
                                                          : Rect{rect.x, rect.y, w, rect.height};
            r.PushClip(clip);
            drawShape(rect, color, line);
            r.PopClip();
            break;
        }
        case FillMethod::Vertical: {
            const float h = rect.height * amount;
            const Rect clip = Origin == FillOrigin::Top ? Rect{rect.x, rect.y, rect.width, h}
                                                        : Rect{rect.x, rect.YMax() - h, rect.width, h};
            r.PushClip(clip);
            drawShape(rect, color, line);
            r.PopClip();
            break;
        }
        case FillMethod::Radial360: {
            const float sweep = 360.0f * amount;
            // A counter-clockwise fill is the same sweep ending at the origin: amount 0.25 from
            // Top gives start -90 and sweep 90.
            const float start = Clockwise ? OriginAngle(Origin) : OriginAngle(Origin) - sweep;
            const Vector2 c = rect.Center();
            if (Shape == ImageShape::Circle && Icon == IconKind::None) {
                r.FillArc(c, std::min(rect.width, rect.height) * 0.5f, 0.0f, start, sweep, color);
            } else {
                // A pie large enough to cover the rect, clipped to it.
                const float reach =
                    0.5f * std::sqrt(rect.width * rect.width + rect.height * rect.height) + 1.0f;
                r.PushClip(rect);
                r.FillArc(c, reach, 0.0f, start, sweep, color);
                r.PopClip();
            }
            break;
        }
    }
}
