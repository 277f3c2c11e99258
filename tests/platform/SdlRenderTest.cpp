/*
 * Draws through SDL without a window and checks the resulting pixels. Shape and text tests use the
 * fixture's canvas: Canvas opens and clears it, the test draws on its renderer, and Pixels reads
 * the result back. Other tests run the app headless or call RenderToPng, then load the picture
 * from disk. Fonts and screen size are static state, so the fixture resets them around each test,
 * and files go to a temporary folder that TearDown removes. A last test checks the choice between
 * GPU and software rendering from plain values.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenDrawable.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareCanvas.h"

namespace {
using Pixel = PixelImage::Pixel;

constexpr Color BACKGROUND = Color::Rgb8(10, 20, 30);

// Compares red, green and blue only; alpha is ignored. The tolerance applies to each channel
// separately and absorbs small rounding differences.
bool Near(Pixel p, Color c, int tolerance = 3) {
    return std::abs(p.R - c.R8()) <= tolerance && std::abs(p.G - c.G8()) <= tolerance &&
           std::abs(p.B - c.B8()) <= tolerance;
}

std::string Describe(Pixel p) {
    return "(" + std::to_string(p.R) + ", " + std::to_string(p.G) + ", " + std::to_string(p.B) + ", " +
           std::to_string(p.A) + ")";
}

// Bounding box of the pixels that differ from the background.
Rect InkBox(const PixelImage& img, Color background) {
    // The box starts inside out, so the first inked pixel sets all four bounds. Pixels within 8 of
    // the background do not count, which leaves out the faintest edge blending.
    int x0 = img.Width, y0 = img.Height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (!Near(img.At(x, y), background, 8)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Still -1 when no pixel was inked; the result is then an empty rectangle.
    if (x1 < 0) return {};
    // Both corners are inclusive, hence the + 1: ink from column 3 to column 5 is 3 wide.
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

// Draws one text and keeps the size measured in the same call. Measured is filled in by
// DrawScreen, so read it only after a frame has been rendered.
class Label : public ScreenDrawable {
public:
    std::string Text = "HHHH";
    Vector2 TopLeft{20, 20};
    TextStyle Style;
    Vector2 Measured;
    void DrawScreen(Renderer& r) override {
        Measured = r.MeasureText(Text, Style);
        r.DrawText(Text, TopLeft, Style);
    }
};
}  // namespace

class SdlRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Reset();
        // The process id and the test name keep tests that run side by side out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("velmora-sdl-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Font files are static, so the path set by MissingFontIsAClearError would otherwise stay
        // in force for the tests after it.
        SdlRenderer::SetFontFiles("", "");
        std::error_code ec;
        // With an error code a failed removal is reported in ec instead of thrown, so the rest of
        // the teardown still runs.
        std::filesystem::remove_all(dir, ec);
        EngineTest::TearDown();
        Screen::Reset();
    }
    Camera* MakeCamera() {
        auto* go = GameObject::Create("Main Camera");
        go->GetTransform().SetLocalPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->OrthographicSize = 5;
        cam->BackgroundColor = BACKGROUND;
        return cam;
    }
    // Opens the one shared canvas anew, so take the renderer from the returned canvas after each
    // call. Failure is reported with EXPECT because ASSERT works only in functions that return
    // void.
    SoftwareCanvas& Canvas(int w = 200, int h = 200) {
        std::string error;
        EXPECT_TRUE(canvas.Open(w, h, &error)) << error;
        canvas.GetRenderer().Clear(BACKGROUND);
        return canvas;
    }
    // A copy of the canvas at this moment; drawing done later needs another call.
    PixelImage Pixels() {
        PixelImage img;
        std::string error;
        EXPECT_TRUE(canvas.ReadPixels(img, &error)) << error;
        return img;
    }

    std::filesystem::path dir;
    SoftwareCanvas canvas;
};

TEST_F(SdlRenderTest, HeadlessFrameOfSpriteAndTextLandsInThePng) {
    MakeCamera();
    // 540 x 960 at size 5: 96 pixels per unit, world (0, 0) at (270, 480).
    auto* go = GameObject::Create("box");
    go->GetTransform().SetLocalPosition({1, -1, 0});
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->Shape = SpriteShape::Box;
    sprite->FillColor = Color::Rgb8(220, 40, 40);
    auto* disc = GameObject::Create("disc")->AddComponent<SpriteRenderer>();
    disc->Shape = SpriteShape::Circle;
    disc->FillColor = Color::Rgb8(40, 200, 90);
    disc->OutlineColor = Color::Black();
    disc->OutlineWidth = 0.1f;
    auto* label = GameObject::Create("label")->AddComponent<Label>();
    label->Style.Size = 48;
    label->Style.Tint = Color::Rgb8(255, 255, 0);

    const std::string path = (dir / "frame.png").string();
    AppOptions options;
    options.Headless = true;
    options.Frames = 2;
    options.Screenshot = path;
    ASSERT_EQ(SdlApp::Run(options), 0);

    PixelImage img;
    std::string error;
    ASSERT_TRUE(SdlApp::LoadImage(path, img, &error)) << error;
    ASSERT_EQ(img.Width, 540);
    ASSERT_EQ(img.Height, 960);
    // The box centre, world (1, -1), is pixel (366, 576). With a side of 96 it spans x 318 to 414,
    // so 320 is inside and 312 outside. The disc ends 48 pixels above 480 and its outline is 9.6
    // wide: 5 pixels further is on the outline, 14 is past it.
    const struct {
        int X, Y;
        Color Expected;
    } probes[] = {
        {366, 576, Color::Rgb8(220, 40, 40)},  // box centre
        {320, 530, Color::Rgb8(220, 40, 40)},  // inside its top-left corner
        {312, 576, BACKGROUND},                // just left of it
        {270, 480, Color::Rgb8(40, 200, 90)},  // disc centre
        {270, 480 - 48 - 5, Color::Black()},   // on the outline
        {270, 480 - 48 - 14, BACKGROUND},      // past it
        {5, 950, BACKGROUND},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(img.At(p.X, p.Y), p.Expected))
            << p.X << "," << p.Y << " " << Describe(img.At(p.X, p.Y));

    // The text is crisp yellow ink inside its measured box, and nowhere else in that band.
    int yellow = 0;
    // The label starts at (20, 20) and Measured gives its extent, cut to whole pixels. The tight
    // tolerance counts only full yellow and leaves out blended glyph edges.
    for (int y = 20; y < 20 + static_cast<int>(label->Measured.y); ++y)
        for (int x = 20; x < 20 + static_cast<int>(label->Measured.x); ++x)
            if (Near(img.At(x, y), Color::Rgb8(255, 255, 0), 2)) ++yellow;
    EXPECT_GT(yellow, 400);
    // Two pixels of slack separate the text from the area that must stay empty. The sprites cannot
    // interfere, since the disc's outline starts only at about y 422.
    for (int y = 0; y < 100; ++y)
        for (int x = 20 + static_cast<int>(label->Measured.x) + 2; x < 540; ++x)
            ASSERT_TRUE(Near(img.At(x, y), BACKGROUND)) << x << "," << y;
}

TEST_F(SdlRenderTest, TextMeasureGrowsWithLengthSizeAndWeightAndMatchesTheInk) {
    SdlRenderer& r = Canvas(600, 200).GetRenderer();
    TextStyle s;
    s.Size = 32;
    const Vector2 one = r.MeasureText("Gold", s);
    const Vector2 two = r.MeasureText("Gold Gold", s);
    EXPECT_GT(one.x, 20);
    // Two words and a space should take a little over twice the width; 1.8 leaves a margin. The
    // doubled font size below gets the same margin.
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_EQ(two.y, one.y);
    s.Size = 64;
    const Vector2 big = r.MeasureText("Gold", s);
    EXPECT_GT(big.x, one.x * 1.8f);
    EXPECT_GT(big.y, one.y * 1.8f);
    s.Bold = true;
    EXPECT_GT(r.MeasureText("Gold", s).x, big.x);
    EXPECT_EQ(r.MeasureText("", s).x, 0.0f);
    EXPECT_GT(r.MeasureText("", s).y, 0.0f);

    r.DrawText("Gold", {30, 40}, s);
    // The ink must lie within the measured box placed at (30, 40), give or take a pixel. The last
    // check works the other way: a box much wider than the ink fails too.
    const Rect ink = InkBox(Pixels(), BACKGROUND);
    const Vector2 m = r.MeasureText("Gold", s);
    EXPECT_GE(ink.x, 30 - 1);
    EXPECT_GE(ink.y, 40 - 1);
    EXPECT_LE(ink.XMax(), 30 + m.x + 1);
    EXPECT_LE(ink.YMax(), 40 + m.y + 1);
    EXPECT_GT(ink.width, m.x * 0.8f);
}

TEST_F(SdlRenderTest, ShapesHaveSolidInsidesSoftEdgesAndArcsRunClockwiseFromUp) {
    SdlRenderer& r = Canvas().GetRenderer();
    const Color c = Color::Rgb8(250, 250, 250);
    r.FillCircle({100, 100}, 40, c);
    PixelImage img = Pixels();
    EXPECT_TRUE(Near(img.At(100, 100), c));
    // With radius 40 around (100, 100), y 62 is 38 from the centre and inside, while y 143 is 43
    // away and outside.
    EXPECT_TRUE(Near(img.At(100, 62), c));
    EXPECT_TRUE(Near(img.At(100, 143), BACKGROUND));
    // The rim at 45 degrees is partly covered: neither background nor full colour.
    int blended = 0;
    // The point (100 + d, 100 + d) lies 1.414 * d from the centre, so the rim falls at d of about
    // 28.3 and steps 25 to 31 cross it.
    for (int d = 25; d < 32; ++d) {
        const Pixel p = img.At(100 + d, 100 + d);
        if (!Near(p, c, 10) && !Near(p, BACKGROUND, 10)) ++blended;
    }
    EXPECT_GE(blended, 1);

    r.Clear(BACKGROUND);
    r.FillArc({100, 100}, 60, 30, 0, 90, c);  // the upper right quarter of a ring
    img = Pixels();
    // This point is about 42.4 from the centre, between the radii 30 and 60. The last one, (110,
    // 90), is only about 14.1 away and falls in the hole.
    EXPECT_TRUE(Near(img.At(130, 70), c));          // upper right
    EXPECT_TRUE(Near(img.At(70, 70), BACKGROUND));  // upper left
    EXPECT_TRUE(Near(img.At(130, 130), BACKGROUND));
    EXPECT_TRUE(Near(img.At(110, 90), BACKGROUND));  // the hole

    r.Clear(BACKGROUND);
    r.FillPolygon({{20, 20}, {180, 20}, {100, 60}, {180, 180}, {20, 180}}, c);  // concave notch on the right
    img = Pixels();
    EXPECT_TRUE(Near(img.At(40, 100), c));
    // At y 60 the shape ends at the notch point x 100, so x 170 is outside. Filling the hull, or a
    // plain fan from the first corner, would risk covering it.
    EXPECT_TRUE(Near(img.At(170, 60), BACKGROUND));
    EXPECT_TRUE(Near(img.At(150, 170), c));
}

TEST_F(SdlRenderTest, ClipsNestByIntersectionAndEmptyClipDrawsNothing) {
    SdlRenderer& r = Canvas().GetRenderer();
    const Color c = Color::Rgb8(255, 0, 255);
    r.PushClip({50, 50, 100, 100});
    r.PushClip({100, 0, 200, 200});  // leaves 100..150 x 50..150
    r.FillRect({0, 0, 200, 200}, c);
    // An empty intersection must block drawing, not count as having no clip. Otherwise the white
    // circle would cover the point (120, 100) checked below.
    r.PushClip({0, 0, 10, 10});  // outside: nothing at all
    r.FillCircle({100, 100}, 90, Color::White());
    r.DrawText("x", {100, 100}, TextStyle{});
    r.PopClip();
    r.PopClip();
    r.FillRect({50, 40, 10, 5}, c);  // outer clip only: cut to 50..60 x 50..45 = nothing
    r.PopClip();
    r.PopClip();  // one too many: ignored
    // Lies outside the first clip, so it appears only if the pops, including the extra one, left
    // no clip behind.
    r.FillRect({0, 190, 10, 10}, c);
    const PixelImage img = Pixels();
    EXPECT_TRUE(Near(img.At(120, 100), c));
    // This point is inside the first clip but not the second; (120, 40) below is the reverse. Both
    // stay background only if the clips are intersected.
    EXPECT_TRUE(Near(img.At(90, 100), BACKGROUND));
    EXPECT_TRUE(Near(img.At(120, 40), BACKGROUND));
    EXPECT_TRUE(Near(img.At(55, 42), BACKGROUND));
    EXPECT_TRUE(Near(img.At(5, 195), c));
}

TEST_F(SdlRenderTest, UnusedTextTexturesAreFreed) {
    SdlRenderer& r = Canvas().GetRenderer();
    TextStyle s;
    r.DrawText("kept", {0, 0}, s);
    r.DrawText("dropped", {0, 50}, s);
    r.DrawText("dropped", {0, 90}, s);  // same key: one texture
    // Three draws make two textures, because the position is not part of the key.
    EXPECT_EQ(r.CachedTextCount(), 2u);
    // "kept" is drawn in every frame and so stays in use, while "dropped" goes unused. The extra
    // 120 frames give the clean-up time past the idle limit.
    for (int i = 0; i < SdlRenderer::TEXT_IDLE_FRAMES + 120; ++i) {
        r.DrawText("kept", {0, 0}, s);
        r.EndFrame();
    }
    EXPECT_EQ(r.CachedTextCount(), 1u);
}

TEST_F(SdlRenderTest, TextLooksTheSameWhateverSizesWereDrawnBeforeAndFewFontsStayOpen) {
    // Each case alone on a fresh renderer, then all of them on one renderer after drawing and
    // measuring a crowd of other sizes, weights and outlines (as best-fit labels do).
    struct Case {
        std::string Text;
        float Size;
        bool Bold;
        float Outline;
    };
    const std::vector<Case> cases = {
        {"VELMORA", 70, true, 4},       {"Highest Level: 1", 17, false, 0},
        {"$2.50K", 23, true, 1},        {"x 1.00", 23.4f, true, 0},
        {"ÄÖÜ ß € 7.44", 12, false, 0}, {"59", 13, true, 2},
        {"PLAY", 45, true, 2},          {"MAXED", 4, true, 0},
    };
    // Clears, draws one case at a fixed place and returns its measured size. The picture stays on
    // the canvas for the caller to read with Pixels.
    auto draw = [](SdlRenderer& r, const Case& c) {
        TextStyle s;
        s.Size = c.Size;
        s.Bold = c.Bold;
        s.Tint = Color::Rgb8(250, 200, 60);
        if (c.Outline > 0) {
            s.Outline = Color::Rgb8(20, 10, 0);
            s.OutlineWidth = c.Outline;
        }
        r.Clear(BACKGROUND);
        r.DrawText(c.Text, {10, 10}, s);
        return r.MeasureText(c.Text, s);
    };
    std::vector<PixelImage> alone;
    std::vector<Vector2> aloneSizes;
    for (const Case& c : cases) {
        // Reopening the canvas keeps earlier cases from influencing this reference. Its pixels
        // have to be read before the next call replaces them.
        aloneSizes.push_back(draw(Canvas(400, 120).GetRenderer(), c));
        alone.push_back(Pixels());
    }
    SdlRenderer& r = Canvas(400, 120).GetRenderer();
    // Thirty sizes in two weights make 60 styles, yet at most 12 fonts may be open afterwards. The
    // cases below then have to come out right whatever happened to their fonts.
    for (int px = 3; px <= 90; px += 3)
        for (const bool bold : {false, true}) {
            TextStyle s;
            s.Size = static_cast<float>(px);
            s.Bold = bold;
            // Cycles the outline through 3, 2, 1 and 0 pixels as px goes 3, 6, 9, 12.
            s.OutlineWidth = static_cast<float>(px % 4);
            s.Outline = Color::Black();
            r.MeasureText("Gold 123", s);
            r.DrawText("Gold " + std::to_string(px), {0, 0}, s);
        }
    EXPECT_LE(r.OpenFontCount(), 12u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // draw clears the canvas first, so nothing of the crowd remains visible. A difference can
        // then come only from state kept inside the renderer.
        EXPECT_EQ(draw(r, cases[i]), aloneSizes[i]) << cases[i].Text;
        const PixelImage img = Pixels();
        // Has to stop the test on failure, since the loop below uses one index for both images.
        ASSERT_EQ(img.Pixels.size(), alone[i].Pixels.size());
        int differing = 0;
        for (std::size_t p = 0; p < img.Pixels.size(); ++p)
            if (img.Pixels[p] != alone[i].Pixels[p]) ++differing;
        // No tolerance here: the same text must match pixel for pixel.
        EXPECT_EQ(differing, 0) << cases[i].Text << " at " << cases[i].Size;
    }
}

TEST_F(SdlRenderTest, HeadlessRunStepsFixedFramesAndReportsFailures) {
    MakeCamera();
    int before = 0, after = 0;
    AppOptions options;
    options.Headless = true;
    options.Frames = 6;
    options.Width = 300;
    options.Height = 400;
    options.BeforeFrame = [&] { ++before; };
    options.AfterFrame = [&] { ++after; };
    EXPECT_EQ(SdlApp::Run(options), 0);
    EXPECT_EQ(before, 6);
    EXPECT_EQ(after, 6);
    EXPECT_EQ(Time::FrameCount(), 6);
    // Six fixed steps of 1/60 second make 0.1 second, however long the run really took.
    EXPECT_NEAR(Time::TimeSinceStart(), 0.1, 1e-4);
    EXPECT_EQ(Screen::Size(), Vector2(300, 400));

    // Without a frame count the run lasts until something asks to quit.
    options.Frames = -1;
    // The new hook counts with the same variable, which stands at 6. Without the reset it would go
    // on from 7, miss 3, and the run would not end.
    before = 0;
    options.BeforeFrame = [&] {
        if (++before == 3) Engine::RequestQuit();
    };
    EXPECT_EQ(SdlApp::Run(options), 0);
    // Exactly 3 shows that no further frame began after the quit request.
    EXPECT_EQ(before, 3);
    // The quitting hook is still installed but before has already passed 3, so the remaining runs
    // need a frame count to end.
    options.Frames = 6;

    // The folder is not created, so the picture cannot be written, and the run has to report that
    // through its result.
    options.Screenshot = (dir / "missing-folder" / "shot.png").string();
    EXPECT_NE(SdlApp::Run(options), 0);
    EXPECT_FALSE(std::filesystem::exists(options.Screenshot));

    options.Screenshot = (dir / "shot.png").string();
    // The path is writable now, which leaves the zero width as the reason to fail.
    options.Width = 0;
    EXPECT_NE(SdlApp::Run(options), 0);
}

TEST_F(SdlRenderTest, MissingFontIsAClearError) {
    SdlRenderer::SetFontFiles((dir / "NoSuchFont.ttf").string(), "");
    std::string error;
    SoftwareCanvas c;
    EXPECT_FALSE(c.Open(100, 100, &error));
    EXPECT_NE(error.find("NoSuchFont.ttf"), std::string::npos) << error;
    // The message must name a package that supplies fonts as well as the file that was not found.
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_FALSE(SdlApp::RenderToPng((dir / "x.png").string(), 100, 100, &error));
}

TEST_F(SdlRenderTest, RenderToPngUsesTheRequestedSizeAndLeavesTheScreenAlone) {
    MakeCamera();
    // Set to a size other than the picture's, so that a render leaving 90 x 160 behind would show
    // up below.
    Screen::SetSize(540, 960);
    const std::string path = (dir / "small.png").string();
    std::string error;
    ASSERT_TRUE(SdlApp::RenderToPng(path, 90, 160, &error)) << error;
    EXPECT_EQ(Screen::Size(), Vector2(540, 960));
    PixelImage img;
    ASSERT_TRUE(SdlApp::LoadImage(path, img, &error)) << error;
    EXPECT_EQ(img.Width, 90);
    EXPECT_EQ(img.Height, 160);
    EXPECT_TRUE(Near(img.At(45, 80), BACKGROUND));
    EXPECT_FALSE(SdlApp::LoadImage((dir / "none.png").string(), img, &error));
}

TEST_F(SdlRenderTest, NoDisplayUnderTheDummyDriver) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The null check must come first: building a std::string from a null pointer is undefined
    // behaviour.
    if (!driver || std::string(driver) != "dummy")
        GTEST_SKIP() << "only meaningful with SDL_VIDEODRIVER=dummy";
    EXPECT_FALSE(SdlApp::HasDisplay());
}

TEST(WindowRendererTest, TheGpuIsUsedOnlyWhereTheDisplayDrawsGlOnAGraphicsCard) {
    struct Case {
        WindowRenderer Requested;
        std::string VideoDriver;
        bool DirectRendering;
        bool GlForcedSoftware;
        bool Software;
    };
    // Software holds the expected answer. With Auto it is true when GL is forced into software, or
    // when the driver is x11 without direct rendering; otherwise the request alone decides.
    const std::vector<Case> cases = {
        // auto: an X server without DRI (a virtual or remote display) would run GL on the CPU
        {WindowRenderer::Auto, "x11", false, false, true},
        {WindowRenderer::Auto, "x11", true, false, false},
        {WindowRenderer::Auto, "x11", true, true, true},
        // other video drivers are not asked, and keep the GPU unless Mesa is told otherwise
        {WindowRenderer::Auto, "wayland", false, false, false},
        {WindowRenderer::Auto, "KMSDRM", false, false, false},
        {WindowRenderer::Auto, "wayland", false, true, true},
        // an explicit choice is taken as it is
        {WindowRenderer::Gpu, "x11", false, true, false},
        {WindowRenderer::Software, "x11", true, false, true},
        {WindowRenderer::Software, "wayland", true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            SdlApp::UsesSoftwareRenderer(c.Requested, c.VideoDriver, c.DirectRendering, c.GlForcedSoftware),
            c.Software)
            << "requested " << static_cast<int>(c.Requested) << ", " << c.VideoDriver << ", direct "
            << c.DirectRendering << ", forced " << c.GlForcedSoftware;
}
