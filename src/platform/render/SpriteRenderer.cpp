#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeGeometry.h"

Vector3 SpriteRenderer::LocalToWorld(Vector2 local) const {
    // The offset is added before the flip, so it is mirrored too: local x 0.3 with offset 0.2 ends
    // at -0.5. toScreen in Draw repeats these steps, and the two must stay alike for the centre
    // and the points to agree.
    Vector2 p = local + Offset;
    if (FlipX) p.x = -p.x;
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    return t.Position() + t.Rotation() * Vector3{p.x * scale.x, p.y * scale.y, 0.0f};
}

std::vector<Vector2> SpriteRenderer::LocalOutline(float grow, int segmentsPerCircle) const {
    const Vector2 half = Size * 0.5f;
    const Vector2 g{grow, grow};
    switch (Shape) {
        case SpriteShape::Box:
            return {-half - g, {half.x + grow, -half.y - grow}, half + g, {-half.x - grow, half.y + grow}};
        case SpriteShape::RoundedBox:
            // The radius grows with the box, so unless it is clamped, the outline's corner arcs
            // keep the centres of the fill's arcs.
            return ShapeGeometry::RoundedRect(-half - g, half + g, std::max(0.0f, CornerRadius) + grow,
                                              std::max(2, segmentsPerCircle / 4));
        case SpriteShape::Circle:
        case SpriteShape::Ring:
            return ShapeGeometry::Ellipse({}, half + g, segmentsPerCircle);
        case SpriteShape::Capsule:
            return ShapeGeometry::Capsule({}, Size + g * 2.0f, std::max(4, segmentsPerCircle / 2));
        case SpriteShape::Triangle: {
            std::vector<Vector2> tri{{-half.x, -half.y}, {half.x, -half.y}, {0.0f, half.y}};
            return grow != 0.0f ? ShapeGeometry::Offset(tri, grow) : tri;
        }
        case SpriteShape::Polygon: {
            std::vector<Vector2> pts;
            pts.reserve(Points.size());
            for (const Vector2& p : Points) pts.push_back({p.x * Size.x, p.y * Size.y});
            pts = ShapeGeometry::Clean(pts);
            // Cleaning can leave too few points for an area; the empty list makes Draw skip the
            // polygon.
            if (pts.size() < 3) return {};
            return grow != 0.0f ? ShapeGeometry::Offset(pts, grow) : pts;
        }
    }
    return {};
}

namespace {
// Light from the screen's top left: the whole shape (screen points `pts` around `center`, `size`
// across) in shadow, then the lit face inset and shifted towards the light (a crescent of shadow
// stays on the far side), then a highlight.
void FillShaded(Renderer& renderer, const std::vector<Vector2>& pts, Vector2 center, Vector2 size, Color fill,
                Color shadow, Color highlight) {
    renderer.FillPolygon(pts, shadow);
    const Vector2 litShift{-SpriteRenderer::LIT_FACE_SHIFT * size.x,
                           -SpriteRenderer::LIT_FACE_SHIFT * size.y};
    std::vector<Vector2> lit;
    lit.reserve(pts.size());
    for (const Vector2& p : pts)
        lit.push_back(center + (p - center) * SpriteRenderer::LIT_FACE_SCALE + litShift);
    renderer.FillPolygon(lit, fill);
    const Vector2 shine{center.x - SpriteRenderer::HIGHLIGHT_SHIFT * size.x,
                        center.y - SpriteRenderer::HIGHLIGHT_SHIFT * size.y};
    renderer.FillCircle(shine, SpriteRenderer::HIGHLIGHT_RADIUS * std::min(size.x, size.y), highlight);
}
}  // namespace

void SpriteRenderer::Draw(Renderer& renderer, const Camera& camera) {
    if (!Visible) return;
    const Color fill = EffectiveFill();
    const Color outline = EffectiveOutline();
    const bool hasOutline = outline.a > 0.0f && OutlineWidth > 0.0f;
    if (fill.a <= 0.0f && !hasOutline) return;

    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    if (!(sx > 1e-6f && sy > 1e-6f) || !(Size.x > 0.0f && Size.y > 0.0f)) return;

    const float ppu = camera.PixelsPerUnit();
    const float angle = t.Rotation().EulerZ();
    const bool upright = angle < 0.01f || angle > 359.99f;
    const bool mirrored = (FlipX != (scale.x < 0.0f)) != (scale.y < 0.0f);
    const Vector2 center = camera.WorldToScreenPoint(LocalToWorld({})).XY();
    const Vector2 halfPx{Size.x * sx * ppu * 0.5f, Size.y * sy * ppu * 0.5f};
    const float outlinePx = hasOutline ? OutlineWidth * ppu * 0.5f * (sx + sy) : 0.0f;
    const bool round = std::fabs(halfPx.x - halfPx.y) < 0.5f;

    if (Shape == SpriteShape::Ring) {
        const float outer = 0.5f * (halfPx.x + halfPx.y);
        const float inner = std::max(0.0f, outer - std::max(0.0f, RingThickness) * ppu * 0.5f * (sx + sy));
        const float sweep = std::clamp(ArcSweepDegrees, 0.0f, 360.0f);
        if (sweep <= 0.0f) return;
        // World rotation is counter-clockwise; arcs run clockwise from up on screen.
        float start = -angle;
        if (mirrored && sweep < 360.0f) start -= sweep;
        if (hasOutline)
            renderer.FillArc(center, outer + outlinePx, std::max(0.0f, inner - outlinePx), start, sweep,
                             outline);
        if (fill.a > 0.0f) renderer.FillArc(center, outer, inner, start, sweep, fill);
        return;
    }

    if (upright && Shading <= 0.0f) {
        const Rect box{center.x - halfPx.x, center.y - halfPx.y, halfPx.x * 2.0f, halfPx.y * 2.0f};
        auto grown = [&](float g) {
            return Rect{box.x - g, box.y - g, box.width + 2 * g, box.height + 2 * g};
        };
        switch (Shape) {
            case SpriteShape::Box:
                if (hasOutline) renderer.FillRect(grown(outlinePx), outline);
                if (fill.a > 0.0f) renderer.FillRect(box, fill);
                return;
            case SpriteShape::RoundedBox: {
                const float radius = std::max(0.0f, CornerRadius) * ppu * std::min(sx, sy);
                if (hasOutline) renderer.FillRoundedRect(grown(outlinePx), radius + outlinePx, outline);
                if (fill.a > 0.0f) renderer.FillRoundedRect(box, radius, fill);
                return;
            }
            case SpriteShape::Circle:
                if (!round) break;
                if (hasOutline) renderer.FillCircle(center, halfPx.x + outlinePx, outline);
                if (fill.a > 0.0f) renderer.FillCircle(center, halfPx.x, fill);
                return;
            default:
                break;
        }
    }

    const int segments = ShapeGeometry::CircleSegments(std::max(halfPx.x, halfPx.y) + outlinePx);
    // The transform is composed once; each point then costs a rotation and a mapping.
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    auto toScreen = [&](const std::vector<Vector2>& local) {
        std::vector<Vector2> out;
        out.reserve(local.size());
        for (const Vector2& l : local) {
            Vector2 p = l + Offset;
            if (FlipX) p.x = -p.x;
            const Vector3 world = position + rotation * Vector3{p.x * scale.x, p.y * scale.y, 0.0f};
            out.push_back(camera.WorldToScreenPoint(world).XY());
        }
        return out;
    };
    if (hasOutline) {
        const float grow = OutlineWidth;  // in sprite units; scaled with the sprite like its size
        const std::vector<Vector2> pts = toScreen(LocalOutline(grow, segments));
        if (pts.size() >= 3) renderer.FillPolygon(pts, outline);
    }
    if (fill.a <= 0.0f) return;
    const std::vector<Vector2> pts = toScreen(LocalOutline(0.0f, segments));
    if (pts.size() < 3) return;
    if (Shading <= 0.0f) {
        renderer.FillPolygon(pts, fill);
        return;
    }
    FillShaded(renderer, pts, center, {halfPx.x * 2.0f, halfPx.y * 2.0f}, fill, ShadowFill(),
               HighlightFill());
}
