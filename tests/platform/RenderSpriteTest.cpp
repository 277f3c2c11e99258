/*
 * Checks how sprites turn into renderer calls by comparing recorded calls with pixel positions
 * worked out by hand. The fixture sets up a fixed camera, Sprite adds a shape to the scene, and
 * Draw renders a frame and returns the calls after the clear. Tests often change one sprite and
 * draw again, so a changed field must show in the next frame. World y points up and screen y
 * points down, which is why a world height is subtracted from 480.
 */
#include <algorithm>

#include "TestSupport.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Compares position and size within eps pixels, since the transform goes through floating point.
void ExpectRect(const Rect& a, const Rect& b, float eps = 0.05f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.width, b.width, eps);
    EXPECT_NEAR(a.height, b.height, eps);
}
}  // namespace

// 540 x 960 with orthographic size 5 at the origin: 96 pixels per unit, world (0, 0) at (270, 480).
class RenderSpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Reset();
        auto* go = GameObject::Create("Main Camera");
        go->GetTransform().SetLocalPosition({0, 0, -10});
        // The size is half the visible height, so 960 pixels cover 10 units, or 96 pixels per
        // unit.
        go->AddComponent<Camera>()->OrthographicSize = 5;
    }
    // The sprite stays in the scene after this returns, so later Draw calls include it until its
    // object is destroyed.
    SpriteRenderer* Sprite(SpriteShape shape, Vector3 position, Vector2 size) {
        auto* go = GameObject::Create("sprite");
        go->GetTransform().SetLocalPosition(position);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->Shape = shape;
        s->Size = size;
        return s;
    }
    // The calls after the clear.
    std::vector<RenderCall> Draw() {
        RecordingRenderer r;
        SceneRenderer::Render(r);
        // Relies on the clear being recorded: with no calls at all, begin() + 1 would pass the
        // end. A frame with nothing visible gives an empty list.
        return {r.Calls.begin() + 1, r.Calls.end()};
    }
};

TEST_F(RenderSpriteTest, UprightShapesMapWorldSizeToPixels) {
    SpriteRenderer* box = Sprite(SpriteShape::Box, {1, 2, 0}, {2, 1});
    box->FillColor = Color::Rgb8(200, 100, 50);
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Type, RenderCall::Kind::FillRect);
    // World (1, 2) is at (270 + 96, 480 - 192) = (366, 288). Taking off half of the 192 x 96 size
    // gives the top left corner.
    ExpectRect(calls[0].Area, {366 - 96, 288 - 48, 192, 96});
    EXPECT_EQ(calls[0].Tint, Color::Rgb8(200, 100, 50));

    box->Shape = SpriteShape::Circle;
    box->Size = {1, 1};
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Type, RenderCall::Kind::FillCircle);
    // For a circle A is the radius: half of one unit, 48 pixels.
    EXPECT_NEAR(calls[0].A, 48, 1e-3f);
    EXPECT_NEAR(calls[0].Points[0].x, 366, 1e-3f);

    box->Shape = SpriteShape::RoundedBox;
    box->CornerRadius = 0.25f;
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Type, RenderCall::Kind::FillRoundedRect);
    // For a rounded rectangle A is the corner radius: 0.25 * 96 = 24.
    EXPECT_NEAR(calls[0].A, 24, 1e-3f);
}

TEST_F(RenderSpriteTest, OutlineIsDrawnFirstAroundTheShapeAndTintMultipliesBoth) {
    SpriteRenderer* s = Sprite(SpriteShape::Box, {}, {1, 1});
    s->FillColor = Color(1, 0.5f, 1, 1);
    s->OutlineColor = Color(0, 1, 1, 1);
    s->OutlineWidth = 0.125f;  // 12 pixels
    s->Tint = Color(0.5f, 1, 1, 0.5f);
    const auto calls = Draw();
    ASSERT_EQ(calls.size(), 2u);
    // The outline is a full rectangle, the 96 pixel box grown by 12 on both sides to 120. It has
    // to come first so that the fill covers its middle.
    ExpectRect(calls[0].Area, {270 - 60, 480 - 60, 120, 120});
    ExpectRect(calls[1].Area, {270 - 48, 480 - 48, 96, 96});
    // The tint multiplies channel by channel, alpha included. The outline's red stays 0 * 0.5 = 0
    // and its alpha becomes 0.5; the fill's red becomes 1 * 0.5 and its green 0.5 * 1.
    EXPECT_EQ(calls[0].Tint, Color(0, 1, 1, 0.5f));
    EXPECT_EQ(calls[1].Tint, Color(0.5f, 0.5f, 1, 0.5f));
}

TEST_F(RenderSpriteTest, RotationScaleParentAndFlipAreApplied) {
    auto* parent = GameObject::Create("parent");
    parent->GetTransform().SetLocalPosition({1, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 1});
    auto* go = GameObject::Create("child", &parent->GetTransform());
    auto* s = go->AddComponent<SpriteRenderer>();
    s->Shape = SpriteShape::Box;
    s->Size = {1, 0.5f};
    s->Offset = {0.5f, 0};
    // Scaled by 2 and shifted by the offset: 2 x 1 units around world (2, 0).
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ExpectRect(calls[0].Area, {270 + 192 - 96, 480 - 48, 192, 96});

    s->FlipX = true;  // mirrors the offset too: around world (0, 0)
    calls = Draw();
    // The flipped offset is -0.5 * 2 = -1 unit, which cancels the parent's 1 and puts the centre
    // on x 270.
    ExpectRect(calls[0].Area, {270 - 96, 480 - 48, 192, 96});

    s->FlipX = false;
    go->GetTransform().SetLocalRotation(Quaternion::AngleZ(90));  // offset now points up
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Type, RenderCall::Kind::FillPolygon);
    // The scaled offset now points to (0, 1), so the centre is world (1, 1), or pixel (366, 384),
    // and width and height swap. A turned box is sent as a polygon.
    ExpectRect(calls[0].Area, {366 - 48, 480 - 96 - 96, 96, 192});
}

TEST_F(RenderSpriteTest, AShadedSpriteKeepsItsLightInTheTopLeftHoweverItTurns) {
    // A 1 x 1 unit square at the origin: 96 pixels, centred on (270, 480).
    for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f, 33.0f}) {
        SCOPED_TRACE(degrees);
        SpriteRenderer* s = Sprite(SpriteShape::Box, {}, {1, 1});
        s->FillColor = Color::Rgb8(100, 200, 50);
        // Half shading takes the shadow to half the fill: (100, 200, 50) becomes (50, 100, 25).
        s->Shading = 0.5f;
        s->GetTransform().SetLocalRotation(Quaternion::AngleZ(degrees));
        const auto calls = Draw();
        ASSERT_EQ(calls.size(), 3u);
        // Back to front: the whole shape in shadow, the smaller lit face over it, then the
        // highlight.
        const RenderCall& shadow = calls[0];
        const RenderCall& lit = calls[1];
        const RenderCall& shine = calls[2];
        EXPECT_EQ(shadow.Type, RenderCall::Kind::FillPolygon);
        EXPECT_EQ(shadow.Tint, Color::Rgb8(50, 100, 25)) << "the far side in shadow";
        EXPECT_EQ(lit.Type, RenderCall::Kind::FillPolygon);
        EXPECT_EQ(lit.Tint, Color::Rgb8(100, 200, 50)) << "the lit face in the fill itself";
        // Area is the polygon's bounding box. A square is symmetric, so the centre of its box is
        // its own centre at every angle.
        const Vector2 shadowCentre{shadow.Area.x + shadow.Area.width / 2,
                                   shadow.Area.y + shadow.Area.height / 2};
        const Vector2 litCentre{lit.Area.x + lit.Area.width / 2, lit.Area.y + lit.Area.height / 2};
        EXPECT_NEAR(shadowCentre.x, 270.0f, 0.05f);
        EXPECT_NEAR(shadowCentre.y, 480.0f, 0.05f);
        // The shift is a fraction of the 1 unit sprite, turned into pixels. The expected centre
        // holds no angle, so a shift that turned with the sprite would fail at 90 degrees.
        const float shift = SpriteRenderer::LIT_FACE_SHIFT * 96.0f;
        EXPECT_NEAR(litCentre.x, 270.0f - shift, 0.05f) << "towards the left of the screen";
        EXPECT_NEAR(litCentre.y, 480.0f - shift, 0.05f) << "and its top";
        // The ratio holds for the turned square too: at 33 degrees the bounds grow to about 132.8
        // pixels, and the lit face grows with them.
        EXPECT_NEAR(lit.Area.width, shadow.Area.width * SpriteRenderer::LIT_FACE_SCALE, 0.05f);
        EXPECT_EQ(shine.Type, RenderCall::Kind::FillCircle);
        EXPECT_LT(shine.Area.x + shine.Area.width / 2, litCentre.x);
        EXPECT_LT(shine.Area.y + shine.Area.height / 2, litCentre.y);
        // Left in the scene, this sprite would add its calls to the next pass and break the count
        // of 3.
        GameObject::DestroyImmediate(s->GetGameObject());
    }
}

TEST_F(RenderSpriteTest, StretchedCircleBecomesAnEllipsePolygonAndRingUsesArcs) {
    SpriteRenderer* s = Sprite(SpriteShape::Circle, {}, {2, 1});
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Type, RenderCall::Kind::FillPolygon);
    // An ellipse has no single radius for FillCircle. Its polygon only approximates the curve,
    // hence the wider tolerance of half a pixel.
    ExpectRect(calls[0].Area, {270 - 96, 480 - 48, 192, 96}, 0.5f);

    s->Shape = SpriteShape::Ring;
    s->Size = {1, 1};
    s->RingThickness = 0.25f;
    s->ArcSweepDegrees = 90;
    s->GetTransform().SetLocalRotation(Quaternion::AngleZ(30));  // counter-clockwise in the world
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Type, RenderCall::Kind::FillArc);
    // For an arc A is the outer radius, 48, and B the inner one: 48 - 0.25 * 96 = 24.
    EXPECT_NEAR(calls[0].A, 48, 1e-3f);
    EXPECT_NEAR(calls[0].B, 24, 1e-3f);
    // Arc angles run clockwise, so a counter-clockwise turn of 30 degrees gives a start of -30.
    // The sweep is unaffected.
    EXPECT_NEAR(calls[0].StartDeg, -30, 1e-2f);
    EXPECT_NEAR(calls[0].SweepDeg, 90, 1e-3f);
}

TEST_F(RenderSpriteTest, PolygonAndTriangleFollowTheirPoints) {
    SpriteRenderer* s = Sprite(SpriteShape::Triangle, {}, {1, 2});
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Points.size(), 3u);
    // Apex up: the smallest screen y is at the top centre.
    const auto apex = std::min_element(calls[0].Points.begin(), calls[0].Points.end(),
                                       [](Vector2 a, Vector2 b) { return a.y < b.y; });
    EXPECT_NEAR(apex->x, 270, 1e-3f);
    // The triangle is 2 units high around y 480, so its apex is 1 unit, or 96 pixels, above that.
    EXPECT_NEAR(apex->y, 480 - 96, 1e-3f);

    s->Shape = SpriteShape::Polygon;
    s->Points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    // Points are fractions of Size, which is still 1 x 2: from -0.5 to 0.5 spans 96 pixels across
    // and 192 down.
    ExpectRect(calls[0].Area, {270 - 48, 480 - 96, 96, 192});

    s->Points = {{0, 0}, {1, 1}};  // not a polygon: nothing drawn, nothing breaks
    EXPECT_TRUE(Draw().empty());
}

TEST_F(RenderSpriteTest, NothingIsDrawnWhenThereIsNothingToSee) {
    struct Case {
        const char* Why;
        Vector3 Scale;
        Vector2 Size;
        Color Fill;
        bool Visible;
    };
    // Each case spoils one property and leaves the others drawable, so a failure points to a
    // single cause.
    const Case cases[] = {
        {"zero scale", {0, 1, 1}, {1, 1}, Color::White(), true},
        {"zero size", {1, 1, 1}, {0, 1}, Color::White(), true},
        {"transparent", {1, 1, 1}, {1, 1}, Color::Clear(), true},
        {"hidden", {1, 1, 1}, {1, 1}, Color::White(), false},
    };
    for (const Case& c : cases) {
        SpriteRenderer* s = Sprite(SpriteShape::Circle, {}, c.Size);
        s->GetTransform().SetLocalScale(c.Scale);
        s->FillColor = c.Fill;
        s->Visible = c.Visible;
        EXPECT_TRUE(Draw().empty()) << c.Why;
        GameObject::DestroyImmediate(s->GetGameObject());
    }
}
