/*
 * Draws the UI icons from filled shapes, without any image files. Draw fits a centred square into
 * the given rectangle, wraps it with the renderer and tint in a Pen, and calls the one function
 * that paints the chosen icon. Those functions work in coordinates from 0 to 1, which the Pen
 * scales to pixels and tints before calling the Renderer. Later shapes cover earlier ones, so the
 * order of calls inside an icon is part of its look. MainColor separately reports a representative
 * colour for each icon.
 */
#include "platform/ui/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/render/Renderer.h"

namespace {
constexpr float PI = 3.14159265f;

// Draws in a unit square (u right, v down) mapped onto the icon's square.
struct Pen {
    // Held by reference, so a Pen must not outlive the renderer; Draw builds one on the stack for
    // each call.
    Renderer& R;
    // Left edge, top edge and side length of the icon's square, in the renderer's pixels.
    float X, Y, S;
    Color Tint;

    // With X = 10 and S = 64, a u of 0.5 lands at 42. Positions get the offset and the scale,
    // while radii and thicknesses elsewhere get the scale alone.
    Vector2 P(float u, float v) const { return {X + u * S, Y + v * S}; }
    // The drawing methods below all pass their colour through here, which is how one tint
    // recolours or fades a whole icon.
    Color C(Color c) const { return c * Tint; }
    // Takes literal point lists; PolyV does the same for points computed at run time. Outlines may
    // be concave, as those of the crown and the stars are.
    void Poly(std::initializer_list<Vector2> uv, Color c) const {
        std::vector<Vector2> pts;
        pts.reserve(uv.size());
        for (Vector2 p : uv) pts.push_back(P(p.x, p.y));
        R.FillPolygon(pts, C(c));
    }
    void PolyV(const std::vector<Vector2>& uv, Color c) const {
        std::vector<Vector2> pts;
        pts.reserve(uv.size());
        for (Vector2 p : uv) pts.push_back(P(p.x, p.y));
        R.FillPolygon(pts, C(c));
    }
    void Circle(float u, float v, float rad, Color c) const { R.FillCircle(P(u, v), rad * S, C(c)); }
    // Takes two opposite corners, upper left first, and turns them into a position and a size;
    // swapped corners would give a negative size.
    void Box(float u0, float v0, float u1, float v1, Color c) const {
        R.FillRect({X + u0 * S, Y + v0 * S, (u1 - u0) * S, (v1 - v0) * S}, C(c));
    }
    void Round(float u0, float v0, float u1, float v1, float rad, Color c) const {
        R.FillRoundedRect({X + u0 * S, Y + v0 * S, (u1 - u0) * S, (v1 - v0) * S}, rad * S, C(c));
    }
    void Line(float u0, float v0, float u1, float v1, float thick, Color c) const {
        R.DrawLine(P(u0, v0), P(u1, v1), thick * S, C(c));
    }
    // Only the centre and the radii are scaled. The two angles go to the renderer unchanged, and
    // callers give them in degrees, unlike the radians used with sin and cos in this file.
    void Arc(float u, float v, float outer, float inner, float start, float sweep, Color c) const {
        R.FillArc(P(u, v), outer * S, inner * S, start, sweep, C(c));
    }
};

// Shared palette: changing an entry affects several icons, and GOLD is also what MainColor returns
// for some of them.
const Color GOLD = Color::Rgb8(255, 201, 64);
const Color GOLD_DARK = Color::Rgb8(214, 140, 26);
const Color GOLD_LIGHT = Color::Rgb8(255, 232, 140);
const Color INK = Color::Rgb8(28, 30, 48);
const Color WHITE = Color::White();
const Color STEEL = Color::Rgb8(196, 206, 222);
const Color STEEL_DARK = Color::Rgb8(120, 132, 156);
const Color WOOD = Color::Rgb8(150, 92, 48);

// Returns the ten corners of a five-pointed star, alternating between the outer and inner radius
// every 36 degrees.
std::vector<Vector2> StarPoints(float cu, float cv, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is straight up because v grows downwards: centre (0.5,
        // 0.54) with outer radius 0.48 puts the first tip at (0.5, 0.06).
        const float a = -PI / 2 + i * PI / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    return pts;
}

// A round portrait backdrop in the unit's colour with a darker rim.
void Backdrop(const Pen& p, Color rim, Color fill) {
    // Call this before painting the figure, since it fills most of the square. The radii leave a
    // rim 0.06 wide.
    p.Circle(0.5f, 0.5f, 0.48f, rim);
    p.Circle(0.5f, 0.5f, 0.42f, fill);
}

void Crown(const Pen& p) {
    p.Poly({{0.12f, 0.80f},
            {0.05f, 0.30f},
            {0.31f, 0.52f},
            {0.50f, 0.18f},
            {0.69f, 0.52f},
            {0.95f, 0.30f},
            {0.88f, 0.80f}},
           GOLD_DARK);
    // A smaller copy of the outline above, so the dark gold stays visible as an edge.
    p.Poly({{0.17f, 0.74f},
            {0.12f, 0.40f},
            {0.32f, 0.58f},
            {0.50f, 0.29f},
            {0.68f, 0.58f},
            {0.88f, 0.40f},
            {0.83f, 0.74f}},
           GOLD);
    p.Round(0.10f, 0.70f, 0.90f, 0.86f, 0.04f, GOLD_DARK);
    // The outer balls have radius 0.05 and sit 0.05 from the sides, so they just reach the edge of
    // the square.
    p.Circle(0.05f, 0.28f, 0.05f, GOLD_LIGHT);
    p.Circle(0.50f, 0.16f, 0.06f, GOLD_LIGHT);
    p.Circle(0.95f, 0.28f, 0.05f, GOLD_LIGHT);
    // The three jewels are centred at v 0.78, halfway down the band that runs from 0.70 to 0.86.
    p.Circle(0.50f, 0.78f, 0.05f, Color::Rgb8(232, 62, 74));
    p.Circle(0.27f, 0.78f, 0.035f, Color::Rgb8(70, 200, 255));
    p.Circle(0.73f, 0.78f, 0.035f, Color::Rgb8(70, 200, 255));
}

void Gem(const Pen& p) {
    const Color dark = Color::Rgb8(150, 30, 160), mid = Color::Rgb8(222, 70, 220),
                light = Color::Rgb8(255, 160, 250);
    p.Poly({{0.26f, 0.14f}, {0.74f, 0.14f}, {0.96f, 0.38f}, {0.50f, 0.92f}, {0.04f, 0.38f}}, dark);
    // This facet ends at v 0.38 and the next starts at 0.42; the dark base showing between them
    // forms the dividing line.
    p.Poly({{0.30f, 0.20f}, {0.70f, 0.20f}, {0.86f, 0.38f}, {0.14f, 0.38f}}, light);
    p.Poly({{0.14f, 0.42f}, {0.86f, 0.42f}, {0.50f, 0.84f}}, mid);
    p.Poly({{0.36f, 0.42f}, {0.64f, 0.42f}, {0.50f, 0.80f}}, light.WithAlpha(0.55f));
    p.Circle(0.34f, 0.27f, 0.035f, WHITE);
}

void Potion(const Pen& p) {
    const Color glass = Color::Rgb8(210, 236, 255), liquid = Color::Rgb8(120, 220, 70),
                liquidDark = Color::Rgb8(60, 150, 40);
    p.Round(0.38f, 0.14f, 0.62f, 0.42f, 0.04f, glass);
    p.Circle(0.50f, 0.64f, 0.32f, glass);
    p.Circle(0.50f, 0.64f, 0.27f, liquidDark);
    // Centred 0.03 lower than the dark liquid, which leaves a shadow 0.07 thick at the top but
    // only 0.01 at the bottom.
    p.Circle(0.50f, 0.67f, 0.23f, liquid);
    // The cork comes after the neck because it must cover the neck's upper end.
    p.Round(0.34f, 0.06f, 0.66f, 0.18f, 0.03f, WOOD);
    p.Circle(0.39f, 0.55f, 0.06f, WHITE.WithAlpha(0.85f));
    p.Circle(0.60f, 0.74f, 0.035f, Color::Rgb8(200, 255, 170));
}

void Ticket(const Pen& p) {
    const Color body = Color::Rgb8(255, 168, 60), dark = Color::Rgb8(205, 100, 30);
    p.Round(0.04f, 0.24f, 0.96f, 0.76f, 0.08f, dark);
    p.Round(0.08f, 0.28f, 0.92f, 0.72f, 0.06f, body);
    // The tear line: dots at v 0.32, 0.41, 0.50, 0.59 and 0.68, centred on the ticket's middle and
    // inside its lighter body.
    for (int i = 0; i < 5; ++i) p.Circle(0.68f, 0.32f + i * 0.09f, 0.022f, dark);
    const std::vector<Vector2> star = StarPoints(0.37f, 0.50f, 0.16f, 0.07f);
    p.PolyV(star, Color::Rgb8(255, 240, 190));
}

void Coin(const Pen& p) {
    p.Circle(0.5f, 0.5f, 0.46f, GOLD_DARK);
    // Raised by 0.04 against the dark disc, so the rim is 0.07 thick below and 0.01 above, which
    // reads as the coin's edge.
    p.Circle(0.5f, 0.46f, 0.43f, GOLD);
    p.Circle(0.5f, 0.46f, 0.31f, GOLD_DARK);
    // Shifted down inside the darker ring, so the shadow falls on the upper side and the middle
    // looks sunken.
    p.Circle(0.5f, 0.48f, 0.28f, GOLD_LIGHT);
    p.PolyV(StarPoints(0.5f, 0.49f, 0.19f, 0.085f), GOLD);
    p.Circle(0.36f, 0.30f, 0.04f, WHITE.WithAlpha(0.8f));
}

void Star(const Pen& p) {
    // The centre sits below 0.5 because a star reaches less far down than up: 0.48 above but about
    // 0.39 below, which leaves similar margins at top and bottom.
    p.PolyV(StarPoints(0.5f, 0.54f, 0.48f, 0.21f), GOLD_DARK);
    p.PolyV(StarPoints(0.5f, 0.54f, 0.38f, 0.17f), GOLD);
    p.Circle(0.42f, 0.40f, 0.04f, WHITE.WithAlpha(0.8f));
}

void Warrior(const Pen& p) {
    Backdrop(p, Color::Rgb8(120, 30, 36), Color::Rgb8(210, 64, 64));
    // A sword held behind a kite shield, hilt up to the right.
    p.Line(0.674f, 0.285f, 0.30f, 0.80f, 0.07f, STEEL);
    p.Line(0.78f, 0.14f, 0.674f, 0.285f, 0.055f, WOOD);
    // The guard is centred on (0.674, 0.285), where blade and grip meet, and runs at right angles
    // to them. Moving that joint means moving all three lines.
    p.Line(0.593f, 0.226f, 0.755f, 0.344f, 0.05f, GOLD);
    p.Circle(0.785f, 0.13f, 0.04f, GOLD);
    // Painted after the sword so that it hides the lower part of the blade.
    p.Poly({{0.22f, 0.32f}, {0.62f, 0.32f}, {0.62f, 0.58f}, {0.42f, 0.84f}, {0.22f, 0.58f}}, STEEL_DARK);
    p.Poly({{0.26f, 0.36f}, {0.58f, 0.36f}, {0.58f, 0.57f}, {0.42f, 0.78f}, {0.26f, 0.57f}}, STEEL);
    // The stripes repeat the backdrop's fill red, so the two should change together.
    p.Box(0.40f, 0.36f, 0.44f, 0.76f, Color::Rgb8(210, 64, 64));
    p.Box(0.26f, 0.45f, 0.58f, 0.49f, Color::Rgb8(210, 64, 64));
}

void Archer(const Pen& p) {
    Backdrop(p, Color::Rgb8(30, 96, 44), Color::Rgb8(76, 170, 84));
    // A bow drawn as a thick arc, its string and an arrow.
    p.Arc(0.40f, 0.50f, 0.32f, 0.25f, 20.0f, 140.0f, WOOD);
    p.Line(0.64f, 0.28f, 0.64f, 0.72f, 0.02f, WHITE);
    p.Line(0.16f, 0.50f, 0.80f, 0.50f, 0.04f, STEEL);
    // The head overlaps the end of the shaft, which stops at u 0.80, so no gap shows between them.
    p.Poly({{0.86f, 0.50f}, {0.74f, 0.42f}, {0.74f, 0.58f}}, STEEL);
    p.Poly({{0.16f, 0.50f}, {0.24f, 0.42f}, {0.28f, 0.50f}, {0.24f, 0.58f}}, GOLD);
}

void Blade(const Pen& p) {
    Backdrop(p, Color::Rgb8(70, 40, 110), Color::Rgb8(136, 84, 196));
    // Two crossed daggers.
    p.Line(0.26f, 0.24f, 0.70f, 0.70f, 0.08f, STEEL);
    // The second dagger mirrors the first, with u replaced by 1 - u: 0.26 becomes 0.74 and 0.70
    // becomes 0.30. The guards and pommels below are paired the same way.
    p.Line(0.74f, 0.24f, 0.30f, 0.70f, 0.08f, STEEL);
    p.Line(0.60f, 0.70f, 0.76f, 0.56f, 0.06f, GOLD);
    p.Line(0.40f, 0.70f, 0.24f, 0.56f, 0.06f, GOLD);
    p.Circle(0.75f, 0.75f, 0.06f, WOOD);
    p.Circle(0.25f, 0.75f, 0.06f, WOOD);
}

void Wizard(const Pen& p) {
    Backdrop(p, Color::Rgb8(24, 60, 120), Color::Rgb8(62, 120, 214));
    // Pointed hat with a star and a brim.
    p.Poly({{0.50f, 0.12f}, {0.72f, 0.66f}, {0.28f, 0.66f}}, Color::Rgb8(48, 40, 110));
    // The brim starts at v 0.62, above the cone's base at 0.66, and covers that straight edge.
    p.Round(0.18f, 0.62f, 0.82f, 0.74f, 0.05f, Color::Rgb8(38, 30, 90));
    p.PolyV(StarPoints(0.50f, 0.46f, 0.09f, 0.04f), GOLD);
    p.Circle(0.50f, 0.12f, 0.04f, GOLD);
}

void Healer(const Pen& p) {
    Backdrop(p, Color::Rgb8(170, 120, 20), Color::Rgb8(250, 214, 90));
    // A white cross with a red heart.
    p.Round(0.40f, 0.20f, 0.60f, 0.80f, 0.05f, WHITE);
    p.Round(0.20f, 0.40f, 0.80f, 0.60f, 0.05f, WHITE);
    p.Circle(0.44f, 0.46f, 0.07f, Color::Rgb8(232, 62, 74));
    p.Circle(0.56f, 0.46f, 0.07f, Color::Rgb8(232, 62, 74));
    // Two circles make the lobes and this triangle the point; its top side spans nearly the full
    // width of both lobes, so the three merge into one heart.
    p.Poly({{0.375f, 0.49f}, {0.625f, 0.49f}, {0.50f, 0.63f}}, Color::Rgb8(232, 62, 74));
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

// Most of these colours repeat literals from the drawing functions, so recolouring an icon means
// changing both places. The default white also covers None, Count and the cog, although the cog is
// drawn in steel.
Color IconPainter::MainColor(IconKind icon) {
    switch (icon) {
        case IconKind::Crown:
        case IconKind::GoldCoin:
        case IconKind::Star:
        case IconKind::Lock:
            return GOLD;
        case IconKind::Gem:
            return Color::Rgb8(222, 70, 220);
        case IconKind::Potion:
            return Color::Rgb8(120, 220, 70);
        case IconKind::Ticket:
            return Color::Rgb8(255, 168, 60);
        case IconKind::Warrior:
            return Color::Rgb8(210, 64, 64);
        case IconKind::Archer:
            return Color::Rgb8(76, 170, 84);
        case IconKind::Blade:
            return Color::Rgb8(136, 84, 196);
        case IconKind::Wizard:
            return Color::Rgb8(62, 120, 214);
        case IconKind::Healer:
            return Color::Rgb8(250, 214, 90);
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
    // An empty rectangle or a fully transparent tint would show nothing, so no shapes are sent.
    if (side <= 0.0f || tint.a <= 0.0f) return;
    // Centres the square along the longer side: a 100 by 60 rectangle at the origin gives side 60,
    // X = 20 and Y = 0.
    const Pen p{renderer, r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, tint};
    // Without a default case, compilers that check enum switches can point out a newly added icon
    // that has no drawing. A value outside the enum matches no case and draws nothing.
    switch (icon) {
        case IconKind::None:
        case IconKind::Count:
            return;
        case IconKind::Crown:
            return Crown(p);
        case IconKind::Gem:
            return Gem(p);
        case IconKind::Potion:
            return Potion(p);
        case IconKind::Ticket:
            return Ticket(p);
        case IconKind::GoldCoin:
            return Coin(p);
        case IconKind::Warrior:
            return Warrior(p);
        case IconKind::Archer:
            return Archer(p);
        case IconKind::Blade:
            return Blade(p);
        case IconKind::Wizard:
            return Wizard(p);
        case IconKind::Healer:
            return Healer(p);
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
