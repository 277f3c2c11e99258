#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/IconPen.h"

class UiImageTest : public UiTest {};

TEST_F(UiImageTest, HorizontalAndVerticalFillsClipTheShape) {
    struct Case {
        FillMethod Method;
        FillOrigin Origin;
        float Amount;
        Rect Clip;  // window pixels; the image spans (100, 1420) to (500, 1820)
    };
    // A quarter of 400 is 100 pixels: from the left the clip starts at 100, from the right at 500
    // - 100 = 400. Window y grows downwards, so the bottom half starts at 1420 + 200 = 1620.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.25f, {100, 1420, 100, 400}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, {400, 1420, 100, 400}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, {100, 1620, 400, 200}},
        {FillMethod::Vertical, FillOrigin::Top, 0.5f, {100, 1420, 400, 200}},
    };
    // The top edge is at canvas y 500, which is window y 1920 - 500 = 1420.
    Image* bar = Box("Bar", Root(), {100, 100, 400, 400});
    bar->Shape = ImageShape::Rounded;
    bar->CornerRadius = 20;
    for (const Case& c : cases) {
        bar->Fill = c.Method;
        bar->Origin = c.Origin;
        bar->SetFillAmount(c.Amount);
        RecordingRenderer r = Draw();
        auto shapes = r.CallsOf(RenderCall::Kind::FillRoundedRect);
        ASSERT_EQ(shapes.size(), 1u);
        ASSERT_TRUE(shapes[0].Clipped);
        EXPECT_EQ(shapes[0].Clip, c.Clip);
        EXPECT_EQ(shapes[0].Area, (Rect{100, 1420, 400, 400})) << "the shape itself keeps its size";
        EXPECT_EQ(r.ClipDepth(), 0);
    }
}

TEST_F(UiImageTest, RadialFillSweepsFromItsOriginAndEmptyDrawsNothing) {
    Image* dial = Box("Dial", Root(), {0, 0, 200, 200});
    dial->Shape = ImageShape::Circle;
    dial->Fill = FillMethod::Radial360;
    struct Case {
        FillOrigin Origin;
        bool Clockwise;
        float Amount, Start, Sweep;
    };
    // Angles count clockwise from the top: right is 90, bottom 180, left 270. A counter-clockwise
    // quarter from the right covers 90 back to 0, and is recorded as start 0 with a positive sweep
    // of 90.
    const Case cases[] = {
        {FillOrigin::Top, true, 0.25f, 0, 90},
        {FillOrigin::Bottom, true, 0.5f, 180, 180},
        {FillOrigin::Right, false, 0.25f, 0, 90},
        {FillOrigin::Left, true, 0.75f, 270, 270},
    };
    for (const Case& c : cases) {
        dial->Origin = c.Origin;
        dial->Clockwise = c.Clockwise;
        dial->SetFillAmount(c.Amount);
        auto arcs = Draw().CallsOf(RenderCall::Kind::FillArc);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_FLOAT_EQ(arcs[0].StartDeg, c.Start);
        EXPECT_FLOAT_EQ(arcs[0].SweepDeg, c.Sweep);
        EXPECT_FLOAT_EQ(arcs[0].A, 100.0f);
    }
    dial->SetFillAmount(0.0f);
    EXPECT_TRUE(Draw().Calls.empty());
    // Amounts above 1 are clamped to 1.
    dial->SetFillAmount(7.0f);
    EXPECT_FLOAT_EQ(dial->FillAmount, 1.0f);
    EXPECT_EQ(Draw().CallsOf(RenderCall::Kind::FillCircle).size(), 1u) << "full: the whole circle, no arc";
}

TEST_F(UiImageTest, AlphaMultipliesDownCanvasGroupsAndTintsStack) {
    Image* panel = Box("Panel", Root(), {0, 0, 200, 200}, Color{1, 1, 1, 0.8f});
    panel->GetGameObject()->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    Image* inner = Box("Inner", &panel->GetGameObject()->GetTransform(), {0, 0, 50, 50}, Color{0, 1, 0, 1});
    inner->GetGameObject()->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    inner->SetStateTint({0.5f, 0.5f, 0.5f, 1});
    auto rects = Draw().CallsOf(RenderCall::Kind::FillRect);
    ASSERT_EQ(rects.size(), 2u);
    // The parent is drawn first, with 0.8 × 0.5 = 0.4. The child gets 1 × 0.5 × 0.5 = 0.25 from
    // the two groups; the panel's own colour alpha of 0.8 is not passed down. Its green is 1 × 0.5
    // from the state tint.
    EXPECT_FLOAT_EQ(rects[0].Tint.a, 0.4f);
    EXPECT_FLOAT_EQ(rects[1].Tint.a, 0.25f);
    EXPECT_FLOAT_EQ(rects[1].Tint.g, 0.5f);
    panel->GetGameObject()->GetComponent<CanvasGroup>()->Alpha = 0.0f;
    EXPECT_TRUE(Draw().Calls.empty()) << "a hidden group draws nothing below it";
}

TEST(UiIconTest, EveryIconDrawsInsideItsSquare) {
    // None and Count only bound the range, so a kind added between them is tested without a change
    // here.
    for (int i = static_cast<int>(IconKind::None) + 1; i < static_cast<int>(IconKind::Count); ++i) {
        RecordingRenderer r({400, 400});
        // The area is 200 wide and 300 high, so the square has side 200 and is centred: x from 100
        // to 300, y from 50 + 50 = 100 to 300. The limits below allow one pixel beyond.
        IconPainter::Draw(r, static_cast<IconKind>(i), {100, 50, 200, 300});
        ASSERT_FALSE(r.Calls.empty()) << "icon " << i;
        for (const RenderCall& c : r.Calls) {
            for (Vector2 p : c.Points) {
                EXPECT_GE(p.x, 99.0f) << "icon " << i;
                EXPECT_LE(p.x, 301.0f) << "icon " << i;
                EXPECT_GE(p.y, 99.0f) << "icon " << i << ": the square is centred vertically";
                EXPECT_LE(p.y, 301.0f) << "icon " << i;
            }
        }
        EXPECT_EQ(r.ClipDepth(), 0);
    }
}

TEST(UiIconTest, RegisteredIconsDrawWithTheirOwnPainterAfterTheEnginesOwn) {
    static int painted = 0;
    const Color teal = Color::Rgb8(20, 200, 190);
    const IconKind first = IconPainter::Register(
        "TestTeal",
        [](const IconPen& p) {
            ++painted;
            p.Box(0.0f, 0.0f, 1.0f, 1.0f, Color::White());
        },
        teal);
    EXPECT_GT(static_cast<int>(first), static_cast<int>(IconKind::Count)) << "after the engine's icons";
    EXPECT_EQ(IconPainter::Find("TestTeal"), first);
    EXPECT_EQ(IconPainter::Find("NoSuchIcon"), IconKind::None);
    EXPECT_EQ(IconPainter::MainColor(first), teal);

    RecordingRenderer r({400, 400});
    IconPainter::Draw(r, first, {100, 50, 200, 300}, Color::Rgb8(255, 0, 0));
    EXPECT_EQ(painted, 1);
    ASSERT_EQ(r.CallsOf(RenderCall::Kind::FillRect).size(), 1u);
    const RenderCall box = r.CallsOf(RenderCall::Kind::FillRect)[0];
    EXPECT_EQ(box.Tint, Color::Rgb8(255, 0, 0)) << "the pen tints the painter's colours";

    // Registering a name again keeps its kind (screens already holding it stay right) and takes
    // the new painter; another name gets a kind of its own.
    const IconKind again = IconPainter::Register(
        "TestTeal", [](const IconPen&) {}, teal);
    EXPECT_EQ(again, first);
    RecordingRenderer quiet({400, 400});
    IconPainter::Draw(quiet, first, {0, 0, 100, 100});
    EXPECT_TRUE(quiet.Calls.empty());
    EXPECT_NE(IconPainter::Register(
                  "TestOther", [](const IconPen&) {}, teal),
              first);
}
