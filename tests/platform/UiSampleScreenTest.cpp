#include <string>

#include "UiTestSupport.h"
#include "platform/render/PixelImage.h"
#include "platform/sdl/SdlApp.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/IconPen.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
// Stand-ins for the icons a game registers (currencies): a disc in the currency's colour.
IconKind TestCurrencyIcon(const char* name, Color color) {
    static Color colors[8];
    static int count = 0;
    // Painters are plain functions: each of the few test icons gets its own slot.
    static IconPainter::Painter painters[] = {
        [](const IconPen& p) { p.Circle(0.5f, 0.5f, 0.45f, colors[0]); },
        [](const IconPen& p) { p.Circle(0.5f, 0.5f, 0.45f, colors[1]); },
        [](const IconPen& p) { p.Circle(0.5f, 0.5f, 0.45f, colors[2]); },
        [](const IconPen& p) { p.Circle(0.5f, 0.5f, 0.45f, colors[3]); },
        [](const IconPen& p) { p.Circle(0.5f, 0.5f, 0.45f, colors[4]); },
    };
    const IconKind found = IconPainter::Find(name);
    if (found != IconKind::None) return found;
    colors[count] = color;
    return IconPainter::Register(name, painters[count++], color);
}

// One upgrade in the list. Affordable picks the button's style, the price's colour and whether the
// button can be pressed; it is false for the maxed row too.
struct Row {
    IconKind Unit;
    const char* Title;
    const char* Value;
    const char* Price;  // null: maxed
    bool Affordable;
};

// The sum of the three channel differences, from 0 for the same colour to 765 for black against
// white. Alpha plays no part.
float ColorDistance(PixelImage::Pixel p, Color c) {
    return std::abs(p.R - c.R8()) + std::abs(p.G - c.G8()) + std::abs(p.B - c.B8());
}

// Whether some pixel inside the window rect is close to `c`.
bool HasColorIn(const PixelImage& img, Rect r, Color c, float tolerance = 40) {
    // Edges are cut to whole pixels, and the right and bottom ones are left out, so an empty rect
    // gives false. The rect isn't clipped to the image: callers pass one that lies inside it.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x)
            if (ColorDistance(img.At(x, y), c) < tolerance) return true;
    return false;
}
}  // namespace

// Builds a screen of the game's kind and renders it with the software renderer, so the look can
// be checked by eye (the PNG lands in the build folder) and its main colours by the test.
class UiSampleScreenTest : public UiTest {
protected:
    void Build() {
        UiFactory::CreateDim("Background", Root(), UiPalette::BACKGROUND)->RaycastTarget = false;
        Transform* safe = &UiFactory::CreateStretch("Safe", Root())->GetGameObject()->GetTransform();
        safe->GetGameObject()->AddComponent<SafeArea>();

        // Top bar with the currencies.
        Image* bar = UiFactory::CreatePanel("TopBar", safe, UiPalette::PANEL_INSET, 0);
        bar->OutlineWidth = 0;
        bar->GetRectTransform()->SetHorizontalStretch(1, 120);
        auto* barLayout = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        barLayout->Padding = {24, 24, 18, 18};
        barLayout->Spacing = 16;
        barLayout->ChildAlignment = TextAnchor::MiddleLeft;
        struct Currency {
            IconKind Icon;
            const char* Amount;
        };
        const IconKind crown = TestCurrencyIcon("TestCrown", Color::Rgb8(255, 201, 64));
        const Currency currencies[] = {
            {crown, "<sprite=0>12.5K"},
            {TestCurrencyIcon("TestGem", Color::Rgb8(222, 70, 220)), "<sprite=0>340"},
            {TestCurrencyIcon("TestTicket", Color::Rgb8(255, 168, 60)), "<sprite=0>3"},
            {TestCurrencyIcon("TestPotion", Color::Rgb8(120, 220, 70)), "<sprite=0>1.2M"}};
        for (const Currency& c : currencies) {
            Image* pill = UiFactory::CreatePanel("Pill", &bar->GetGameObject()->GetTransform(),
                                                 UiPalette::BACKGROUND_DEEP, 40);
            pill->OutlineWidth = 2;
            pill->ShadowColor = Color::Clear();
            pill->GetRectTransform()->SizeDelta = {240, 84};
            Text* t = UiFactory::CreateLabel("Amount", &pill->GetGameObject()->GetTransform(), c.Amount, 44,
                                             UiPalette::TEXT_WHITE, TextAlignH::Left, true);
            t->GetRectTransform()->SetStretch(14, 10, 0, 0);
            t->SpriteIcon = c.Icon;
        }

        Text* title = UiFactory::CreateLabel("PageTitle", safe, "WORKSHOP", 84, UiPalette::GOLD,
                                             TextAlignH::Center, true);
        title->GetRectTransform()->SetHorizontalStretch(1, 130, -140);

        // The list of upgrades.
        Image* panel = UiFactory::CreatePanel("Panel", safe);
        panel->GetRectTransform()->SetStretch(36, 36, 300, 560);
        ScrollRect* list = UiFactory::CreateScrollList("List", &panel->GetGameObject()->GetTransform(), 18);
        list->GetGameObject()->GetComponent<RectTransform>()->SetStretch(12, 12, 12, 12);
        UiFactory::ListLayout(list)->Padding = {12, 12, 14, 14};
        const Row rows[] = {
            {IconKind::Star, "Warrior Power", "x1.25", "1.5K", true},
            {IconKind::Heart, "Archer Health", "x2.10", "48.2K", false},
            {IconKind::Lightning, "Blade Speed", "x1.05", "900", true},
            {IconKind::Cog, "Wizard Power", "x3.40", nullptr, false},
            {IconKind::Plus, "Healer Health", "x1.00", "2.5M", false},
            {IconKind::Star, "Warrior Health", "x1.75", "12", true},
        };
        for (const Row& r : rows) {
            Image* row = UiFactory::CreatePanel("Row", &list->Content->GetGameObject()->GetTransform(),
                                                UiPalette::PANEL_LIGHT, 22);
            row->ShadowOffset = {0, -5};
            row->GetRectTransform()->SizeDelta = {100, 190};
            Image* icon = UiFactory::CreateIcon("Icon", &row->GetGameObject()->GetTransform(), r.Unit, 140);
            icon->GetRectTransform()->SetFixed(RectTransform::Left, {140, 140}, {24, 0});
            Text* name = UiFactory::CreateLabel("Title", &row->GetGameObject()->GetTransform(), r.Title, 46,
                                                UiPalette::TEXT_WHITE, TextAlignH::Left, true);
            name->GetRectTransform()->SetFixed(RectTransform::TopLeft, {420, 70}, {184, -26});
            Text* value = UiFactory::CreateLabel("Value", &row->GetGameObject()->GetTransform(), r.Value, 40,
                                                 UiPalette::TEXT_MUTED, TextAlignH::Left);
            value->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {300, 60}, {184, 30});
            Button* buy =
                UiFactory::CreateButton("BuyButton", &row->GetGameObject()->GetTransform(), "",
                                        r.Affordable ? ButtonStyle::Gold : ButtonStyle::Grey, {270, 120});
            buy->GetGameObject()->GetComponent<RectTransform>()->SetFixed(RectTransform::Right, {270, 120},
                                                                          {-24, 0});
            Text* price = UiFactory::ButtonLabel(buy);
            price->SpriteIcon = TestCurrencyIcon("TestCrown", Color::Rgb8(255, 201, 64));
            if (r.Price)
                UiFactory::SetPrice(price, r.Price, r.Affordable);
            else
                UiFactory::SetMaxed(price);
            buy->Interactable = r.Affordable;
        }

        // A progress bar and a radial cooldown.
        Image* track = UiFactory::CreatePanel("Progress", safe, UiPalette::BACKGROUND_DEEP, 22);
        track->ShadowColor = Color::Clear();
        track->GetRectTransform()->SetHorizontalStretch(0, 44, 420, 200, 200);
        Image* fill = UiFactory::CreatePanel("Fill", &track->GetGameObject()->GetTransform(),
                                             UiPalette::BUTTON_GREEN, 22);
        fill->OutlineWidth = 0;
        fill->ShadowColor = Color::Clear();
        fill->GetRectTransform()->SetStretch();
        fill->Fill = FillMethod::Horizontal;
        fill->FillAmount = 0.62f;
        Text* progress = UiFactory::CreateLabel("ProgressText", &track->GetGameObject()->GetTransform(),
                                                "Level <color=#FFC440>7</color>/30", 32,
                                                UiPalette::TEXT_WHITE, TextAlignH::Center, true);
        progress->GetRectTransform()->SetStretch();
        Image* dialBack = UiFactory::CreateImage("CooldownBack", safe, UiPalette::BACKGROUND_DEEP);
        dialBack->Shape = ImageShape::Circle;
        dialBack->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {110, 110}, {50, 390});
        Image* dial = UiFactory::CreateImage("Cooldown", safe, UiPalette::BUTTON_BLUE);
        dial->Shape = ImageShape::Circle;
        dial->Fill = FillMethod::Radial360;
        dial->Origin = FillOrigin::Top;
        dial->FillAmount = 0.7f;
        dial->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {110, 110}, {50, 390});
        UiFactory::CreateIcon("Speed", &dial->GetGameObject()->GetTransform(), IconKind::Lightning, 70);

        // The bottom row of icons and the play button.
        RectTransform* icons = UiFactory::CreateRect("Icons", safe);
        icons->SetHorizontalStretch(0, 100, 260, 40, 40);
        auto* iconLayout = icons->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        iconLayout->Spacing = 22;
        iconLayout->ChildAlignment = TextAnchor::MiddleCenter;
        for (IconKind k :
             {IconKind::Star, IconKind::Lock, IconKind::Cog, IconKind::PointingHand, IconKind::Gate,
              IconKind::Heart, IconKind::Check, IconKind::Close, IconKind::Plus, IconKind::Play})
            UiFactory::CreateIcon("Icon", &icons->GetGameObject()->GetTransform(), k, 86);

        Play = UiFactory::CreateButton("PlayButton", safe, "PLAY", ButtonStyle::Green, {560, 170});
        Play->GetGameObject()->GetComponent<RectTransform>()->SetFixed(RectTransform::Bottom, {560, 170},
                                                                       {0, 60});
    }
    Button* Play = nullptr;
};

TEST_F(UiSampleScreenTest, RendersTheSampleScreen) {
    Screen::SetSize(540, 960);
    Screen::SetSafeAreaInsets({0.03f, 0.01f, 0, 0});
    Build();
    UiDriver::Step();
    PixelImage img;
    std::string error;
    // A machine that can't render in software is no fault of the screen, so this skips and gives
    // the reason instead of failing.
    if (!SdlApp::RenderToImage(540, 960, img, &error)) GTEST_SKIP() << "no software renderer: " << error;
    // A second rendering, just for the eye. Its result isn't checked, so a folder that can't be
    // written to doesn't fail the test.
    SdlApp::RenderToPng(std::string(VELMORA_BINARY_DIR) + "/ui-sample.png", 540, 960, &error);

    // The point lies left of everything in the safe area: the panel starts 36 units in and the
    // dial 50, which is still 18 and 25 pixels at half scale.
    EXPECT_LT(ColorDistance(img.At(4, 700), UiPalette::BACKGROUND), 12) << "navy ground";
    const Rect play = UiDriver::WindowRect(Play->GetGameObject());
    // A small patch near the button's top left corner, away from the centred label, so that the
    // colour found is that of the face.
    EXPECT_TRUE(HasColorIn(img, {play.x + 4, play.y + 6, 30, 20}, UiPalette::BUTTON_GREEN)) << "green face";
    EXPECT_TRUE(HasColorIn(img, play, Color::White(), 30)) << "white label";
    // The unaffordable price is drawn red, the affordable one white on gold.
    GameObject* list = UiDriver::Find("Canvas/Safe/Panel/List/Viewport/Content");
    // Fatal, because the lines below go through this pointer. A renamed object anywhere on the
    // path ends the test here.
    ASSERT_NE(list, nullptr);
    // Children are in the order of the table, so index 1 is the row priced 48.2K and index 0 below
    // is the one priced 1.5K.
    const Rect red =
        UiDriver::WindowRect(list->GetTransform().GetChild(1)->Find("BuyButton")->GetGameObject());
    // The tolerance of 60 is wider than elsewhere, so a pixel of a thin red glyph that is partly
    // blended with the button still counts.
    EXPECT_TRUE(HasColorIn(img, red, UiPalette::PRICE_UNAFFORDABLE, 60));
    const Rect gold =
        UiDriver::WindowRect(list->GetTransform().GetChild(0)->Find("BuyButton")->GetGameObject());
    EXPECT_TRUE(HasColorIn(img, gold, UiPalette::GOLD, 40));
    // The opposite check needs a narrow tolerance: at 30 only a pixel really close to the red
    // fails it, not some shade of the gold button or its edge.
    EXPECT_FALSE(HasColorIn(img, gold, UiPalette::PRICE_UNAFFORDABLE, 30));
}
