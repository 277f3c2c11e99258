#include "economy/UnitPortraits.h"

#include <unordered_map>

#include "economy/UnitData.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/IconPen.h"

namespace {
using namespace IconColors;

// A round portrait backdrop in the unit's colour with a darker rim.
void Backdrop(const IconPen& p, Color rim, Color fill) {
    p.Circle(0.5f, 0.5f, 0.48f, rim);
    p.Circle(0.5f, 0.5f, 0.42f, fill);
}

void Warrior(const IconPen& p) {
    Backdrop(p, Color::Rgb8(120, 30, 36), Color::Rgb8(210, 64, 64));
    // A sword held behind a kite shield, hilt up to the right.
    p.Line(0.674f, 0.285f, 0.30f, 0.80f, 0.07f, STEEL);
    p.Line(0.78f, 0.14f, 0.674f, 0.285f, 0.055f, WOOD);
    p.Line(0.593f, 0.226f, 0.755f, 0.344f, 0.05f, GOLD);
    p.Circle(0.785f, 0.13f, 0.04f, GOLD);
    p.Poly({{0.22f, 0.32f}, {0.62f, 0.32f}, {0.62f, 0.58f}, {0.42f, 0.84f}, {0.22f, 0.58f}}, STEEL_DARK);
    p.Poly({{0.26f, 0.36f}, {0.58f, 0.36f}, {0.58f, 0.57f}, {0.42f, 0.78f}, {0.26f, 0.57f}}, STEEL);
    p.Box(0.40f, 0.36f, 0.44f, 0.76f, Color::Rgb8(210, 64, 64));
    p.Box(0.26f, 0.45f, 0.58f, 0.49f, Color::Rgb8(210, 64, 64));
}

void Archer(const IconPen& p) {
    Backdrop(p, Color::Rgb8(30, 96, 44), Color::Rgb8(76, 170, 84));
    // A bow drawn as a thick arc, its string and an arrow.
    p.Arc(0.40f, 0.50f, 0.32f, 0.25f, 20.0f, 140.0f, WOOD);
    p.Line(0.64f, 0.28f, 0.64f, 0.72f, 0.02f, WHITE);
    p.Line(0.16f, 0.50f, 0.80f, 0.50f, 0.04f, STEEL);
    p.Poly({{0.86f, 0.50f}, {0.74f, 0.42f}, {0.74f, 0.58f}}, STEEL);
    p.Poly({{0.16f, 0.50f}, {0.24f, 0.42f}, {0.28f, 0.50f}, {0.24f, 0.58f}}, GOLD);
}

void Blade(const IconPen& p) {
    Backdrop(p, Color::Rgb8(70, 40, 110), Color::Rgb8(136, 84, 196));
    // Two crossed daggers.
    p.Line(0.26f, 0.24f, 0.70f, 0.70f, 0.08f, STEEL);
    p.Line(0.74f, 0.24f, 0.30f, 0.70f, 0.08f, STEEL);
    p.Line(0.60f, 0.70f, 0.76f, 0.56f, 0.06f, GOLD);
    p.Line(0.40f, 0.70f, 0.24f, 0.56f, 0.06f, GOLD);
    p.Circle(0.75f, 0.75f, 0.06f, WOOD);
    p.Circle(0.25f, 0.75f, 0.06f, WOOD);
}

void Wizard(const IconPen& p) {
    Backdrop(p, Color::Rgb8(24, 60, 120), Color::Rgb8(62, 120, 214));
    // Pointed hat with a star and a brim.
    p.Poly({{0.50f, 0.12f}, {0.72f, 0.66f}, {0.28f, 0.66f}}, Color::Rgb8(48, 40, 110));
    p.Round(0.18f, 0.62f, 0.82f, 0.74f, 0.05f, Color::Rgb8(38, 30, 90));
    p.PolyV(IconPen::StarPoints(0.50f, 0.46f, 0.09f, 0.04f), GOLD);
    p.Circle(0.50f, 0.12f, 0.04f, GOLD);
}

void Healer(const IconPen& p) {
    Backdrop(p, Color::Rgb8(170, 120, 20), Color::Rgb8(250, 214, 90));
    // A white cross with a red heart.
    p.Round(0.40f, 0.20f, 0.60f, 0.80f, 0.05f, WHITE);
    p.Round(0.20f, 0.40f, 0.80f, 0.60f, 0.05f, WHITE);
    p.Circle(0.44f, 0.46f, 0.07f, Color::Rgb8(232, 62, 74));
    p.Circle(0.56f, 0.46f, 0.07f, Color::Rgb8(232, 62, 74));
    p.Poly({{0.375f, 0.49f}, {0.625f, 0.49f}, {0.50f, 0.63f}}, Color::Rgb8(232, 62, 74));
}

struct Portrait {
    const char* Sprite;
    IconPainter::Painter Paint;
    Color Main;
};

// One line per portrait, by the catalogue's sprite name.
const Portrait PORTRAITS[] = {
    {"Units/Warrior", Warrior, Color::Rgb8(210, 64, 64)}, {"Units/Archer", Archer, Color::Rgb8(76, 170, 84)},
    {"Units/Blade", Blade, Color::Rgb8(136, 84, 196)},    {"Units/Wizard", Wizard, Color::Rgb8(62, 120, 214)},
    {"Units/Healer", Healer, Color::Rgb8(250, 214, 90)},
};

bool RegisterPortraits() {
    for (const Portrait& portrait : PORTRAITS)
        IconPainter::Register(portrait.Sprite, portrait.Paint, portrait.Main);
    return true;
}

std::unordered_map<int, IconKind>& ById() {
    static std::unordered_map<int, IconKind> byId;
    return byId;
}
}  // namespace

IconKind UnitPortrait(const std::string& sprite) {
    static const bool registered = RegisterPortraits();
    (void)registered;
    return sprite.empty() ? IconKind::None : IconPainter::Find(sprite);
}

IconKind UnitIcon(int unitId) {
    const auto& byId = ById();
    auto it = byId.find(unitId);
    return it == byId.end() ? IconKind::None : it->second;
}

namespace UnitPortraits {
void Bind(const std::vector<UnitData>& units) {
    auto& byId = ById();
    byId.clear();
    for (const UnitData& unit : units)
        if (IconKind icon = UnitPortrait(unit.Sprite); icon != IconKind::None) byId[unit.UnitId] = icon;
}
}  // namespace UnitPortraits
