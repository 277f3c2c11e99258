/*
 * Checks the order in which SceneRenderer draws, using components that append their tag to a log
 * instead of painting. Add creates such components on new objects, and Draw renders one frame and
 * returns the tags in the order they arrived. World drawables come first, by SortingOrder and then
 * age, followed by screen drawables by SortOrder. Without a camera the world is left out.
 */
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenDrawable.h"

namespace {
// World drawable that leaves only its tag behind. The log belongs to the fixture and must outlive
// the drawing.
class Mark : public Drawable {
public:
    Mark(std::vector<std::string>* log, std::string tag, int order) : _log(log), _tag(std::move(tag)) {
        SortingOrder = order;
    }
    void Draw(Renderer&, const Camera&) override { _log->push_back(_tag); }

private:
    std::vector<std::string>* _log;
    std::string _tag;
};

// Screen counterpart of Mark. Its key is SortOrder, a different field from the SortingOrder of
// world drawables.
class Overlay : public ScreenDrawable {
public:
    Overlay(std::vector<std::string>* log, std::string tag, int order) : _log(log), _tag(std::move(tag)) {
        SortOrder = order;
    }
    void DrawScreen(Renderer&) override { _log->push_back(_tag); }

private:
    std::vector<std::string>* _log;
    std::string _tag;
};
}  // namespace

class RenderOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The screen is static state, so a size set by an earlier test would otherwise carry over.
        Screen::Reset();
    }
    template <class T>
    T* Add(const char* tag, int order, Transform* parent = nullptr) {
        return GameObject::Create(tag, parent)->AddComponent<T>(&log, tag, order);
    }
    // Clears the log first, so the result holds the tags of this frame alone.
    std::vector<std::string> Draw() {
        log.clear();
        RecordingRenderer r;
        SceneRenderer::Render(r);
        return log;
    }
    Camera* MakeCamera() {
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->BackgroundColor = Color::Rgb8(1, 2, 3);
        return cam;
    }

    std::vector<std::string> log;
};

TEST_F(RenderOrderTest, WorldBySortingOrderThenCreationThenScreenBySortOrder) {
    MakeCamera();
    Add<Overlay>("hud", 10);
    Add<Mark>("back", -5);
    Add<Mark>("a", 0);
    Add<Overlay>("fade", 100);
    Add<Mark>("front", 3);
    Add<Mark>("b", 0);
    Add<Overlay>("menu", 0);
    // "a" and "b" share order 0 and keep their creation order. "menu" has 0 and still follows
    // "front" with 3, since the two kinds are not sorted together.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"back", "a", "b", "front", "menu", "hud", "fade"}));
}

TEST_F(RenderOrderTest, LaterDrawablesStayBehindEqualOrderedOlderOnesWhereverTheySit) {
    MakeCamera();
    Add<Mark>("old", 0);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"old"}));
    // Created later but placed first in the hierarchy: still drawn after the older one.
    Mark* young = Add<Mark>("young", 0);
    young->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Draw(), (std::vector<std::string>{"old", "young"}));
    young->SortingOrder = -1;
    // The order is read again at the next render, so changing the field is enough to move the
    // drawable.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"young", "old"}));
}

TEST_F(RenderOrderTest, InactiveAndDisabledAreSkippedAndPersistentSceneIsIncluded) {
    MakeCamera();
    Mark* hidden = Add<Mark>("hidden", 0);
    hidden->GetGameObject()->SetActive(false);
    auto* parent = GameObject::Create("parent");
    // The child stays active itself; its inactive parent is what must hide it.
    Add<Mark>("child", 0, &parent->GetTransform());
    parent->SetActive(false);
    Overlay* off = Add<Overlay>("off", 0);
    off->SetEnabled(false);
    Overlay* kept = Add<Overlay>("kept", 0);
    // Moves the object out of the ordinary scene, so the expected "kept" proves that the
    // persistent one is drawn as well.
    GameObject::DontDestroyOnLoad(kept->GetGameObject());
    Add<Mark>("shown", 0);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"shown", "kept"}));
}

TEST_F(RenderOrderTest, ClearsWithMainCameraBackgroundAndSkipsTheWorldWithoutCamera) {
    Add<Mark>("world", 0);
    Add<Overlay>("ui", 0);
    RecordingRenderer r;
    log.clear();
    SceneRenderer::Render(r);
    ASSERT_FALSE(r.Calls.empty());
    EXPECT_EQ(r.Calls.front().Type, RenderCall::Kind::Clear);
    // With no camera to supply a background, the frame is cleared to black.
    EXPECT_EQ(r.Calls.front().Tint, Color::Black());
    EXPECT_EQ(log, (std::vector<std::string>{"ui"}));

    MakeCamera();
    // The recorder keeps calls from one render to the next; without this, front() would still be
    // the black clear from before.
    r.ClearCalls();
    log.clear();
    SceneRenderer::Render(r);
    EXPECT_EQ(r.Calls.front().Tint, Color::Rgb8(1, 2, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"world", "ui"}));
}
