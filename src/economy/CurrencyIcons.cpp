#include "economy/CurrencyIcons.h"

#include <array>

#include "platform/ui/IconPainter.h"
#include "platform/ui/IconPen.h"
#include "platform/ui/Text.h"

namespace {
using namespace IconColors;

void Crown(const IconPen& p) {
    p.Poly({{0.12f, 0.80f},
            {0.05f, 0.30f},
            {0.31f, 0.52f},
            {0.50f, 0.18f},
            {0.69f, 0.52f},
            {0.95f, 0.30f},
            {0.88f, 0.80f}},
           GOLD_DARK);
    p.Poly({{0.17f, 0.74f},
            {0.12f, 0.40f},
            {0.32f, 0.58f},
            {0.50f, 0.29f},
            {0.68f, 0.58f},
            {0.88f, 0.40f},
            {0.83f, 0.74f}},
           GOLD);
    p.Round(0.10f, 0.70f, 0.90f, 0.86f, 0.04f, GOLD_DARK);
    p.Circle(0.05f, 0.28f, 0.05f, GOLD_LIGHT);
    p.Circle(0.50f, 0.16f, 0.06f, GOLD_LIGHT);
    p.Circle(0.95f, 0.28f, 0.05f, GOLD_LIGHT);
    p.Circle(0.50f, 0.78f, 0.05f, Color::Rgb8(232, 62, 74));
    p.Circle(0.27f, 0.78f, 0.035f, Color::Rgb8(70, 200, 255));
    p.Circle(0.73f, 0.78f, 0.035f, Color::Rgb8(70, 200, 255));
}

void Gem(const IconPen& p) {
    const Color dark = Color::Rgb8(150, 30, 160), mid = Color::Rgb8(222, 70, 220),
                light = Color::Rgb8(255, 160, 250);
    p.Poly({{0.26f, 0.14f}, {0.74f, 0.14f}, {0.96f, 0.38f}, {0.50f, 0.92f}, {0.04f, 0.38f}}, dark);
    p.Poly({{0.30f, 0.20f}, {0.70f, 0.20f}, {0.86f, 0.38f}, {0.14f, 0.38f}}, light);
    p.Poly({{0.14f, 0.42f}, {0.86f, 0.42f}, {0.50f, 0.84f}}, mid);
    p.Poly({{0.36f, 0.42f}, {0.64f, 0.42f}, {0.50f, 0.80f}}, light.WithAlpha(0.55f));
    p.Circle(0.34f, 0.27f, 0.035f, WHITE);
}

void Potion(const IconPen& p) {
    const Color glass = Color::Rgb8(210, 236, 255), liquid = Color::Rgb8(120, 220, 70),
                liquidDark = Color::Rgb8(60, 150, 40);
    p.Round(0.38f, 0.14f, 0.62f, 0.42f, 0.04f, glass);
    p.Circle(0.50f, 0.64f, 0.32f, glass);
    p.Circle(0.50f, 0.64f, 0.27f, liquidDark);
    p.Circle(0.50f, 0.67f, 0.23f, liquid);
    p.Round(0.34f, 0.06f, 0.66f, 0.18f, 0.03f, WOOD);
    p.Circle(0.39f, 0.55f, 0.06f, WHITE.WithAlpha(0.85f));
    p.Circle(0.60f, 0.74f, 0.035f, Color::Rgb8(200, 255, 170));
}

void Ticket(const IconPen& p) {
    const Color body = Color::Rgb8(255, 168, 60), dark = Color::Rgb8(205, 100, 30);
    p.Round(0.04f, 0.24f, 0.96f, 0.76f, 0.08f, dark);
    p.Round(0.08f, 0.28f, 0.92f, 0.72f, 0.06f, body);
    for (int i = 0; i < 5; ++i) p.Circle(0.68f, 0.32f + i * 0.09f, 0.022f, dark);
    const std::vector<Vector2> star = IconPen::StarPoints(0.37f, 0.50f, 0.16f, 0.07f);
    p.PolyV(star, Color::Rgb8(255, 240, 190));
}

void Coin(const IconPen& p) {
    p.Circle(0.5f, 0.5f, 0.46f, GOLD_DARK);
    p.Circle(0.5f, 0.46f, 0.43f, GOLD);
    p.Circle(0.5f, 0.46f, 0.31f, GOLD_DARK);
    p.Circle(0.5f, 0.48f, 0.28f, GOLD_LIGHT);
    p.PolyV(IconPen::StarPoints(0.5f, 0.49f, 0.19f, 0.085f), GOLD);
    p.Circle(0.36f, 0.30f, 0.04f, WHITE.WithAlpha(0.8f));
}

struct CurrencyArt {
    IconPainter::Painter Paint;
    Color Main;
};

// One line per currency, in enum order.
const CurrencyArt ART[] = {
    {Coin, GOLD},                         // Gold
    {Gem, Color::Rgb8(222, 70, 220)},     // Gem
    {Crown, GOLD},                        // Crown
    {Potion, Color::Rgb8(120, 220, 70)},  // Potion
    {Ticket, Color::Rgb8(255, 168, 60)},  // Ticket
};
static_assert(std::size(ART) == CURRENCY_COUNT, "one icon per currency");

const std::array<IconKind, CURRENCY_COUNT>& Icons() {
    static const std::array<IconKind, CURRENCY_COUNT> icons = [] {
        std::array<IconKind, CURRENCY_COUNT> kinds{};
        for (Currency currency : Currencies::All()) {
            const CurrencyArt& art = ART[static_cast<int>(currency)];
            kinds[static_cast<size_t>(currency)] =
                IconPainter::Register(Currencies::Name(currency), art.Paint, art.Main);
        }
        Text::DefaultSpriteIcon = kinds[static_cast<size_t>(Currency::Gold)];
        return kinds;
    }();
    return icons;
}

// Registered before the game starts, so a text made before anyone asks for an icon shows gold.
[[maybe_unused]] const bool REGISTERED_AT_START = (Icons(), true);
}  // namespace

IconKind CurrencyIcon(Currency currency) {
    const int index = static_cast<int>(currency);
    if (index < 0 || index >= CURRENCY_COUNT) return IconKind::None;
    return Icons()[static_cast<size_t>(index)];
}
