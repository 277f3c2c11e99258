/*
 * Checks how an orthographic camera maps between world, viewport and screen pixels, which camera
 * counts as the main one, and how the screen's safe area is worked out. The camera mappings take
 * their aspect ratio from the static Screen state, so tests that depend on it set the size before
 * using a camera. The fixture resets that state around each test. Viewport y grows upwards while
 * screen y grows downwards, which explains the swapped y values between otherwise similar checks.
 */
#include <cmath>

#include "TestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {
// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Reset();
    }
    // Resets the screen again at the end, so a size or inset set here does not leak into tests
    // that use another fixture.
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
    }
    // The camera's position comes from its GameObject's transform, and size is half the visible
    // height in world units.
    Camera* MakeCamera(Vector3 position, float size, const char* name = "Main Camera") {
        auto* go = GameObject::Create(name);
        go->GetTransform().SetLocalPosition(position);
        auto* cam = go->AddComponent<Camera>();
        cam->OrthographicSize = size;
        return cam;
    }
};

TEST_F(CameraTest, VisibleCornersFollowSizeAspectAndPosition) {
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera({2, -3, -10}, 10);
    // Aspect 0.5625: 11.25 units across, 20 up.
    EXPECT_NEAR(cam->VisibleWorldSize().x, 11.25f, 1e-4f);
    // 1920 pixels cover 20 units of height, so one unit is 96 pixels.
    EXPECT_NEAR(cam->PixelsPerUnit(), 96.0f, 1e-4f);
    // The z of 10 is the distance in front of the camera, which stands at z -10, so the result
    // lies at z 0. The lower left corner is half the view away from the centre: 2 - 5.625 and -3 -
    // 10 = -13.
    ExpectNear(cam->ViewportToWorldPoint({0, 0, 10}), {2 - 5.625f, -13, 0});
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {2 + 5.625f, 7, 0});
    // Screen pixels start at the top left.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {2 - 5.625f, 7, 0});
    ExpectNear(cam->ScreenToWorldPoint({1080, 1920, 10}), {2 + 5.625f, -13, 0});
    // The camera's own x and y land on the middle of the screen, 1080 / 2 and 1920 / 2.
    ExpectNear(cam->WorldToScreenPoint({2, -3, 0}), {540, 960, 10});
    ExpectNear(cam->WorldToViewportPoint({2 + 5.625f, 7, 0}), {1, 1, 10});
}

TEST_F(CameraTest, MappingsRoundTrip) {
    struct Case {
        int W, H;
        float Size;
        Vector3 Eye;
        Vector3 World;
    };
    // The cases include a one-pixel screen, cameras away from the origin and points outside the
    // view. In the second, the top edge is at -2.98 + 12.98 = 10, so y 10.1 is just above it;
    // mappings must not clamp such points.
    const Case cases[] = {
        {540, 960, 5, {0, 0, -10}, {1.5f, -2.25f, 0}},
        {1080, 1920, 12.98f, {0, -2.98f, -10}, {-7.3f, 10.1f, 0}},
        {768, 1024, 10, {3, 4, -5}, {100, -50, 2}},
        {1, 1, 0.5f, {0, 0, 0}, {-0.25f, 0.25f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " size " << c.Size);
        Screen::SetSize(c.W, c.H);
        Camera* cam = MakeCamera(c.Eye, c.Size);
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(c.World)), c.World, 2e-3f);
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(c.World)), c.World, 2e-3f);
        const Vector3 screen = cam->WorldToScreenPoint(c.World);
        ExpectNear(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(screen)), screen, 2e-3f);
        GameObject::DestroyImmediate(cam->GetGameObject());
    }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({}, 5, "first");
    Camera* second = MakeCamera({}, 5, "second");
    EXPECT_EQ(Camera::Main(), first);
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The second camera is still disabled here, so the reactivated first one is the only
    // candidate.
    first->GetGameObject()->SetActive(true);
    EXPECT_EQ(Camera::Main(), first);
    GameObject::Destroy(first->GetGameObject());
    second->SetEnabled(true);
    // Runs a frame before the check, so the destruction of the first camera only has to have
    // happened by then.
    Frames(1);
    EXPECT_EQ(Camera::Main(), second);
}

TEST_F(CameraTest, UnusableSizeStillGivesFiniteMapping) {
    // A size of 0 would divide by zero and NAN would spread through the mapping. The test asks
    // only for finite pixels, not for a particular fallback size.
    for (float size : {0.0f, -3.0f, NAN}) {
        Camera* cam = MakeCamera({}, size);
        const Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << size;
        GameObject::DestroyImmediate(cam->GetGameObject());
    }
}

TEST_F(CameraTest, SafeAreaDefaultsToPhoneInsetsInPixelsAndViewport) {
    Screen::SetSize(1000, 2000);
    const Rect px = Screen::SafeArea();
    EXPECT_NEAR(px.x, 0, 1e-3f);
    EXPECT_NEAR(px.y, 80, 1e-3f);  // 4% of the height from the top
    EXPECT_NEAR(px.width, 1000, 1e-3f);
    EXPECT_NEAR(px.height, 2000 - 80 - 40, 1e-3f);
    const Rect vp = Screen::SafeAreaViewport();
    // The pixel rectangle is measured from the top and the viewport one from the bottom: the 40
    // pixels left free below are 40 / 2000 = 0.02, and the 80 above leave 1 - 0.04 = 0.96.
    EXPECT_NEAR(vp.y, 0.02f, 1e-6f);       // lower anchor
    EXPECT_NEAR(vp.YMax(), 0.96f, 1e-6f);  // upper anchor
}

TEST_F(CameraTest, SafeAreaSettingIsKeptSane) {
    Screen::SetSize(100, 100);
    // The insets are fractions in the order top, bottom, left, right. On a 100 by 100 screen that
    // leaves a width of 100 - 2 - 3 = 95 and a height of 100 - 10 - 5 = 85.
    Screen::SetSafeAreaInsets({0.1f, 0.05f, 0.02f, 0.03f});
    const Rect r = Screen::SafeArea();
    EXPECT_NEAR(r.x, 2, 1e-3f);
    EXPECT_NEAR(r.y, 10, 1e-3f);
    EXPECT_NEAR(r.width, 95, 1e-3f);
    EXPECT_NEAR(r.height, 85, 1e-3f);
    // The NAN top and the negative bottom count as no inset. Left and right together ask for ten
    // times the width, yet some width must remain.
    Screen::SetSafeAreaInsets({NAN, -1.0f, 5.0f, 5.0f});
    const Rect vp = Screen::SafeAreaViewport();
    EXPECT_EQ(vp.y, 0.0f);
    EXPECT_EQ(vp.YMax(), 1.0f);
    EXPECT_GT(vp.width, 0.0f);
    // Each side is raised to at least 1, which keeps later divisions by the screen size defined.
    Screen::SetSize(0, -4);
    EXPECT_EQ(Screen::Size(), Vector2(1, 1));
}
