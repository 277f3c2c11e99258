/*
 * Checks how the battle camera frames the field: the width fit, the level anchor, the recorded
 * view corners and the walls, plus the scale curve of the timed zoom. The camera tests set the
 * screen size before Init, because the fit and the positions are derived from it, then read the
 * results off the controller and its Camera. Corners need a short run of game time after Init,
 * while the fit, the anchor and the walls are read at once. The zoom test calls a pure static
 * function and so needs no scene.
 */
#include <cmath>

#include "GameTestSupport.h"
#include "battle/CameraController.h"
#include "battle/ZoomOverTime.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

class CameraControllerTest : public GameTest {
protected:
    // Init gets a null argument, so no bottom bar is handed over and the corner test can expect
    // the fallback height.
    CameraController* MakeCamera(float size, int width, int height) {
        Screen::SetSize(width, height);
        GameObject* object = GameObject::Create("Main Camera");
        object->AddComponent<Camera>()->OrthographicSize = size;
        auto* controller = object->AddComponent<CameraController>();
        controller->Init(nullptr);
        return controller;
    }
};

TEST_F(CameraControllerTest, FitsTheFieldWidthByZoomingOutOnly) {
    struct Case {
        int Width, Height;
        float Size, Ratio, Drop, Visible;
    };
    // At 1080x1920 a size of 10 shows 2 * 10 * 1080 / 1920 = 11.25 units across. Reaching 14.6
    // takes a ratio of 14.6 / 11.25 = 1.29778, so the size becomes 12.9778. The camera drops by
    // the growth, 2.9778, which leaves the top edge at y = 10. At 768x1024 the width is already
    // 15, so nothing changes.
    const Case cases[] = {{1080, 1920, 12.9777f, 1.29778f, 2.9778f, 14.6f},
                          {768, 1024, 10.0f, 1.0f, 0.0f, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        CameraController* camera = MakeCamera(10.0f, c.Width, c.Height);
        EXPECT_NEAR(camera->Camera->OrthographicSize, c.Size, 1e-3);
        EXPECT_NEAR(camera->ZoomChangeRatio, c.Ratio, 1e-4);
        EXPECT_NEAR(camera->GetTransform().Position().y, -c.Drop, 1e-3);
        EXPECT_NEAR(camera->Camera->VisibleWorldSize().x, c.Visible, 1e-2);
        GameObject::DestroyImmediate(camera->GetGameObject());
    }
}

TEST_F(CameraControllerTest, LevelAnchorSitsBelowTheSafeAreaTop) {
    Screen::SetSafeAreaInsets({0.05f, 0.0f, 0.0f, 0.0f});
    CameraController* camera = MakeCamera(10.0f, 1080, 1920);
    const Vector2 anchor = camera->GetLevelPosition(0.04f);
    const Vector3 vp = camera->Camera->WorldToViewportPoint({anchor.x, anchor.y, 0.0f});
    EXPECT_NEAR(vp.x, 0.5f, 1e-5);
    // Viewport y runs from 0 at the bottom to 1 at the top, so the 0.05 top inset puts the usable
    // top at 0.95 and the anchor is measured down from there.
    EXPECT_NEAR(vp.y, 0.95f - 0.0855f, 1e-5);
}

TEST_F(CameraControllerTest, CornersAreRecordedAfterTheLayoutSettlesAndBoundTheView) {
    CameraController* camera = MakeCamera(10.0f, 540, 960);
    // Still zero right after Init: code that reads the corners before the delay has passed gets no
    // usable bounds.
    EXPECT_EQ(camera->TopLeftWorldPosition.y, 0.0f);
    Seconds(0.15f);
    const Vector3 top = camera->Camera->ViewportToWorldPoint({0, 1, 0});
    EXPECT_NEAR(camera->TopLeftWorldPosition.y, top.y, 1e-4);
    EXPECT_NEAR(camera->TopRightWorldPosition.x, -camera->TopLeftWorldPosition.x, 1e-4);
    const Vector3 bottom =
        camera->Camera->ViewportToWorldPoint({0, CameraController::FALLBACK_BOTTOM_BAR_TOP, 0});
    EXPECT_NEAR(camera->BottomLeftWorldPosition.y, bottom.y, 1e-4);
    EXPECT_TRUE(camera->IsInsideView({0.0f, 0.0f}, 0.5f));
    // The second argument is a margin the point must keep from the edges. Here 0.2 units remain to
    // the right edge, and below 0.3 to the bottom one, both less than 0.5.
    EXPECT_FALSE(camera->IsInsideView({camera->TopRightWorldPosition.x - 0.2f, 0.0f}, 0.5f));
    EXPECT_FALSE(camera->IsInsideView({0.0f, bottom.y + 0.3f}, 0.5f));
}

TEST_F(CameraControllerTest, WallsFollowTheAnchorAndTheBottomPanel) {
    Screen::SetSize(540, 960);
    GameObject* object = GameObject::Create("Main Camera");
    object->AddComponent<Camera>()->OrthographicSize = 10.0f;
    auto* camera = object->AddComponent<CameraController>();
    // The walls are made before Init, which is why MakeCamera isn't used: it calls Init itself.
    // Their positions are checked with no frame in between.
    camera->CreateWalls();
    camera->Init(nullptr);
    EXPECT_NEAR(camera->TopColliderTransform->GetTransform().Position().y, camera->GetLevelPosition(0).y,
                1e-4);
    EXPECT_NEAR(camera->BottomColliderTransform->GetTransform().Position().y,
                camera->GetBottomBarPosition().y, 1e-4);
}

TEST(CameraZoomOverTimeTest, ScaleGrowsOverTenSecondsAndStartsAgain) {
    // The scale is e raised to rate times time, with time wrapping every 10 s. Just before the
    // wrap it is e^9.999, about 22004; at 10.5 s it is back to e^0.5. The wide tolerance suits a
    // value that grows this steeply.
    EXPECT_FLOAT_EQ(ZoomOverTime::ScaleAt(1.0f, 0.0), 1.0f);
    EXPECT_NEAR(ZoomOverTime::ScaleAt(1.0f, 9.999), 22004.0f, 30.0f);
    EXPECT_NEAR(ZoomOverTime::ScaleAt(1.0f, 10.5), std::exp(0.5f), 1e-4);
    EXPECT_NEAR(ZoomOverTime::ScaleAt(2.0f, 1.0), std::exp(2.0f), 1e-4);
}
