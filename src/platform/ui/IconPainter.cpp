#include "platform/ui/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/IconPen.h"

namespace {
constexpr float PI = 3.14159265f;
using Pen = IconPen;
using namespace IconColors;

struct RegisteredIcon {
    std::string Name;
    IconPainter::Painter Paint = nullptr;
    Color Main;
};

std::vector<RegisteredIcon>& Registered() {
    static std::vector<RegisteredIcon> icons;
    return icons;
}

// Registered icons take the values after the engine's own.
constexpr int FIRST_REGISTERED = static_cast<int>(IconKind::Count) + 1;

const RegisteredIcon* RegisteredOf(IconKind icon) {
    const int index = static_cast<int>(icon) - FIRST_REGISTERED;
    const auto& icons = Registered();
    return index >= 0 && index < static_cast<int>(icons.size()) ? &icons[static_cast<size_t>(index)]
                                                                : nullptr;
}

std::vector<Vector2> StarPoints(float cu, float cv, float outer, float inner) {
    return IconPen::StarPoints(cu, cv, outer, inner);
}

void Star(const Pen& p) {
    // The centre sits below 0.5 because a star reaches less far down than up: 0.48 above but about
    // 0.39 below, which leaves similar margins at top and bottom.
    p.PolyV(StarPoints(0.5f, 0.54f, 0.48f, 0.21f), GOLD_DARK);
    p.PolyV(StarPoints(0.5f, 0.54f, 0.38f, 0.17f), GOLD);
    p.Circle(0.42f, 0.40f, 0.04f, WHITE.WithAlpha(0.8f));
}

void Hand(const Pen& p) {
    // A hand pointing up: the index finger raised, the other fingers curled over the palm and the
    // thumb across it; white with a dark rim so it reads on any ground.
    struct Part {
        float U0, V0, U1, V1, R;
    };
    const Part parts[] = {
        {0.30f, 0.04f, 0.48f, 0.60f, 0.09f},  // index finger
        {0.26f, 0.50f, 0.86f, 0.96f, 0.14f},  // palm
        {0.46f, 0.42f, 0.64f, 0.62f, 0.08f},  // curled middle finger
        {0.60f, 0.45f, 0.76f, 0.64f, 0.08f},  // ring finger
        {0.72f, 0.50f, 0.86f, 0.68f, 0.07f},  // little finger
        {0.14f, 0.60f, 0.50f, 0.76f, 0.08f},  // thumb
    };
    // The finger starts at v 0.04 and the palm ends at 0.96, so a rim wider than 0.04 would leave
    // the icon's square.
    const float rim = 0.035f;
    // All rims are painted before any white part. In a single loop, the rim of a later part would
    // cut dark lines across the white parts already drawn. The corner radius grows by the rim too,
    // which keeps the border even around corners.
    for (const Part& q : parts) p.Round(q.U0 - rim, q.V0 - rim, q.U1 + rim, q.V1 + rim, q.R + rim, INK);
    for (const Part& q : parts) p.Round(q.U0, q.V0, q.U1, q.V1, q.R, WHITE);
    // The white parts merge where they overlap, so these short lines separate the curled fingers
    // again.
    p.Line(0.62f, 0.50f, 0.62f, 0.60f, 0.018f, STEEL_DARK);
    p.Line(0.745f, 0.54f, 0.745f, 0.63f, 0.018f, STEEL_DARK);
}

void Lock(const Pen& p) {
    p.Arc(0.5f, 0.42f, 0.26f, 0.16f, -90.0f, 180.0f, STEEL_DARK);
    // The legs continue the shackle: radii 0.26 and 0.16 around u 0.5 give a band from 0.24 to
    // 0.34 on the left and from 0.66 to 0.76 on the right, exactly the widths of the two boxes.
    p.Box(0.24f, 0.42f, 0.34f, 0.50f, STEEL_DARK);
    p.Box(0.66f, 0.42f, 0.76f, 0.50f, STEEL_DARK);
    // The body begins at v 0.46 and hides the lower ends of the legs, which reach 0.50.
    p.Round(0.14f, 0.46f, 0.86f, 0.94f, 0.08f, GOLD_DARK);
    p.Round(0.18f, 0.50f, 0.82f, 0.90f, 0.06f, GOLD);
    p.Circle(0.5f, 0.64f, 0.07f, INK);
    p.Poly({{0.46f, 0.66f}, {0.54f, 0.66f}, {0.56f, 0.80f}, {0.44f, 0.80f}}, INK);
}

void Cog(const Pen& p) {
    for (int i = 0; i < 8; ++i) {
        const float a = i * PI / 4;
        const float c = std::cos(a), s = std::sin(a);
        // Turns a tooth's own coordinates, outwards from the centre and sideways, into icon
        // coordinates. The corner (0.47, 0.065) becomes (0.97, 0.565) for the first tooth and
        // (0.435, 0.97) for the third, a quarter turn on.
        auto at = [&](float along, float across) {
            return Vector2{0.5f + c * along - s * across, 0.5f + s * along + c * across};
        };
        p.Poly({at(0.26f, -0.08f), at(0.47f, -0.065f), at(0.47f, 0.065f), at(0.26f, 0.08f)}, STEEL);
    }
    // The teeth start at radius 0.26, inside this disc of 0.33, so they join it without gaps.
    p.Circle(0.5f, 0.5f, 0.33f, STEEL);
    p.Arc(0.5f, 0.5f, 0.33f, 0.27f, 90.0f, 180.0f, STEEL_DARK);
    // The hole is a painted dark disc, so the background does not show through it.
    p.Circle(0.5f, 0.5f, 0.13f, INK);
}

void Close(const Pen& p) {
    // Plain white glyphs such as this one take on the tint's own colour, since the tint is
    // multiplied in.
    p.Line(0.22f, 0.22f, 0.78f, 0.78f, 0.16f, WHITE);
    p.Line(0.78f, 0.22f, 0.22f, 0.78f, 0.16f, WHITE);
}

void Play(const Pen& p) {
    p.Poly({{0.26f, 0.14f}, {0.86f, 0.50f}, {0.26f, 0.86f}}, WHITE);
}

void Check(const Pen& p) {
    // One six-point outline with edges at 45 degrees rather than two strokes, so nothing overlaps
    // at the corner.
    p.Poly({{0.08f, 0.52f}, {0.21f, 0.39f}, {0.40f, 0.58f}, {0.79f, 0.19f}, {0.92f, 0.32f}, {0.40f, 0.84f}},
           WHITE);
}

void Plus(const Pen& p) {
    p.Round(0.40f, 0.12f, 0.60f, 0.88f, 0.05f, WHITE);
    p.Round(0.12f, 0.40f, 0.88f, 0.60f, 0.05f, WHITE);
}

void Heart(const Pen& p) {
    const Color red = Color::Rgb8(236, 64, 84);
    p.Circle(0.31f, 0.36f, 0.22f, red);
    p.Circle(0.69f, 0.36f, 0.22f, red);
    // The lobes overlap across the middle, from u 0.47 to 0.53, and the triangle fills in below
    // them down to the point.
    p.Poly({{0.10f, 0.44f}, {0.90f, 0.44f}, {0.50f, 0.90f}}, red);
    p.Circle(0.28f, 0.30f, 0.06f, WHITE.WithAlpha(0.7f));
}

void Lightning(const Pen& p) {
    // A single concave outline; the notches at (0.46, 0.56) and (0.54, 0.40) make the zigzag.
    p.Poly({{0.58f, 0.04f}, {0.20f, 0.56f}, {0.46f, 0.56f}, {0.38f, 0.96f}, {0.80f, 0.40f}, {0.54f, 0.40f}},
           Color::Rgb8(255, 220, 60));
}
void Skull(const Pen& p) {
    const Color bone = Color::Rgb8(240, 236, 222), shade = Color::Rgb8(196, 188, 170);
    p.Circle(0.50f, 0.42f, 0.34f, shade);
    // Slightly smaller and higher than the shade, which therefore shows mostly along the lower
    // side.
    p.Circle(0.50f, 0.40f, 0.31f, bone);
    p.Round(0.30f, 0.56f, 0.70f, 0.86f, 0.06f, bone);
    p.Circle(0.37f, 0.44f, 0.09f, INK);
    p.Circle(0.63f, 0.44f, 0.09f, INK);
    p.Poly({{0.50f, 0.56f}, {0.45f, 0.66f}, {0.55f, 0.66f}}, INK);
    // Four thin gaps, placed evenly about u 0.5 and ending with the jaw at v 0.86, suggest teeth.
    for (float u : {0.38f, 0.46f, 0.54f, 0.62f}) p.Box(u - 0.012f, 0.74f, u + 0.012f, 0.86f, shade);
}

void Gate(const Pen& p) {
    const Color stone = Color::Rgb8(176, 168, 190), stoneDark = Color::Rgb8(112, 104, 132);
    p.Box(0.10f, 0.22f, 0.90f, 0.92f, stoneDark);
    p.Box(0.14f, 0.26f, 0.86f, 0.92f, stone);
    // Battlements 0.08 wide; the first starts at the wall's left edge and the last ends at 0.90,
    // its right edge.
    for (float u : {0.10f, 0.34f, 0.58f, 0.82f}) p.Box(u, 0.10f, u + 0.08f, 0.24f, stoneDark);
    p.Circle(0.50f, 0.58f, 0.22f, INK);
    // As wide as the circle above it (0.28 to 0.72) and starting at its centre line, so the two
    // form a round-topped doorway.
    p.Box(0.28f, 0.58f, 0.72f, 0.92f, INK);
    for (float u : {0.36f, 0.50f, 0.64f}) p.Box(u - 0.015f, 0.40f, u + 0.015f, 0.92f, STEEL_DARK);
    p.Box(0.28f, 0.66f, 0.72f, 0.69f, STEEL_DARK);
}

void Scroll(const Pen& p) {
    const Color paper = Color::Rgb8(250, 240, 210), edge = Color::Rgb8(206, 176, 120),
                tick = Color::Rgb8(74, 186, 92);
    p.Round(0.16f, 0.08f, 0.84f, 0.92f, 0.06f, edge);
    p.Round(0.20f, 0.12f, 0.80f, 0.88f, 0.04f, paper);
    for (int i = 0; i < 3; ++i) {
        // Rows are centred at v 0.28, 0.50 and 0.72; the tick's two strokes and the text bar are
        // placed relative to this value.
        const float v = 0.28f + 0.22f * static_cast<float>(i);
        p.Line(0.28f, v, 0.34f, v + 0.06f, 0.05f, tick);
        p.Line(0.34f, v + 0.06f, 0.44f, v - 0.06f, 0.05f, tick);
        p.Box(0.50f, v - 0.02f, 0.72f, v + 0.03f, edge);
    }
}
}  // namespace

std::vector<Vector2> IconPen::StarPoints(float cu, float cv, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -PI / 2 + i * PI / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    return pts;
}

IconKind IconPainter::Register(const std::string& name, Painter painter, Color mainColor) {
    auto& icons = Registered();
    for (size_t i = 0; i < icons.size(); ++i) {
        if (icons[i].Name != name) continue;
        icons[i].Paint = painter;
        icons[i].Main = mainColor;
        return static_cast<IconKind>(FIRST_REGISTERED + static_cast<int>(i));
    }
    icons.push_back({name, painter, mainColor});
    return static_cast<IconKind>(FIRST_REGISTERED + static_cast<int>(icons.size() - 1));
}

IconKind IconPainter::Find(const std::string& name) {
    const auto& icons = Registered();
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i].Name == name) return static_cast<IconKind>(FIRST_REGISTERED + static_cast<int>(i));
    return IconKind::None;
}

Color IconPainter::MainColor(IconKind icon) {
    if (const RegisteredIcon* registered = RegisteredOf(icon)) return registered->Main;
    switch (icon) {
        case IconKind::Star:
        case IconKind::Lock:
            return GOLD;
        case IconKind::Heart:
            return Color::Rgb8(236, 64, 84);
        case IconKind::Lightning:
            return Color::Rgb8(255, 220, 60);
        case IconKind::Skull:
            return Color::Rgb8(240, 236, 222);
        case IconKind::Gate:
            return Color::Rgb8(176, 168, 190);
        case IconKind::Scroll:
            return Color::Rgb8(250, 240, 210);
        default:
            return WHITE;
    }
}

void IconPainter::Draw(Renderer& renderer, IconKind icon, const Rect& r, Color tint) {
    const float side = std::min(r.width, r.height);
    if (side <= 0.0f || tint.a <= 0.0f) return;
    const Pen p{renderer, r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, tint};
    if (const RegisteredIcon* registered = RegisteredOf(icon)) {
        if (registered->Paint) registered->Paint(p);
        return;
    }
    switch (icon) {
        case IconKind::None:
        case IconKind::Count:
            return;
        case IconKind::Star:
            return Star(p);
        case IconKind::PointingHand:
            return Hand(p);
        case IconKind::Lock:
            return Lock(p);
        case IconKind::Cog:
            return Cog(p);
        case IconKind::Close:
            return Close(p);
        case IconKind::Play:
            return Play(p);
        case IconKind::Check:
            return Check(p);
        case IconKind::Plus:
            return Plus(p);
        case IconKind::Heart:
            return Heart(p);
        case IconKind::Lightning:
            return Lightning(p);
        case IconKind::Skull:
            return Skull(p);
        case IconKind::Gate:
            return Gate(p);
        case IconKind::Scroll:
            return Scroll(p);
    }
}
