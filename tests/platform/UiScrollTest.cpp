#include <cmath>

#include "UiTestSupport.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/VerticalLayoutGroup.h"

class UiScrollTest : public UiTest {
protected:
    // A 600 x 800 list at the bottom left with 20 rows of 100: 2000 + spacing tall.
    ScrollRect* MakeList(int rows = 20) {
        ScrollRect* list = UiFactory::CreateScrollList("List", Root(), 0.0f);
        list->GetGameObject()->GetComponent<RectTransform>()->SetFixed(RectTransform::BottomLeft, {600, 800});
        UiFactory::ListLayout(list)->Padding = {};
        for (int i = 0; i < rows; ++i) {
            Image* row = Box("Row" + std::to_string(i), &list->Content->GetGameObject()->GetTransform(),
                             {0, 0, 600, 100});
            // With raycasts off, a row cannot take the pointer in place of the list under test.
            row->RaycastTarget = false;
        }
        MainCanvas->RebuildLayout();
        return list;
    }
    // 2000 - 800 = 1200 for 20 rows. The result is not clamped, so content shorter than the view
    // gives a negative number.
    float MaxScroll(ScrollRect* list) { return list->Content->Size().y - 800.0f; }
};

TEST_F(UiScrollTest, FlingCoastsThenStopsInsideTheBounds) {
    ScrollRect* list = MakeList();
    EXPECT_NEAR(MaxScroll(list), 1200.0f, 0.01f);
    UiDriver::Drag(list->GetGameObject(), {0, 300}, 5);  // fast upward swipe
    const float released = list->ContentPosition().y;
    EXPECT_GT(list->Velocity().y, 100.0f);
    UiDriver::Step(10);
    EXPECT_GT(list->ContentPosition().y, released) << "it keeps moving after release";
    UiDriver::Step(600);
    // Exactly zero: the slowdown has to end in a full stop, not in an ever smaller speed.
    EXPECT_EQ(list->Velocity().y, 0.0f) << "inertia dies out";
    const float rest = list->ContentPosition().y;
    EXPECT_GE(rest, -0.01f);
    EXPECT_LE(rest, MaxScroll(list) + 0.01f);
    UiDriver::Step(30);
    EXPECT_EQ(list->ContentPosition().y, rest) << "and it stays put";
}

TEST_F(UiScrollTest, OverscrollIsRubberyAndSpringsBack) {
    ScrollRect* list = MakeList();
    UiDriver::Press(list->GetGameObject());
    // Read after the press, so the moves are offsets from where the pointer went down.
    const Vector2 start = Input::PointerPosition();
    for (int i = 1; i <= 10; ++i) {
        Input::InjectPointerMove(start + Vector2{0, 40.0f * i});  // pulling down past the top
        UiDriver::Step();
    }
    const float pulled = list->ContentPosition().y;
    EXPECT_LT(pulled, 0.0f);
    // The pointer travels 10 x 40 = 400, so an undamped list would stand at -400.
    EXPECT_GT(pulled, -400.0f) << "the pull is damped";
    UiDriver::Release();
    UiDriver::Step(120);
    EXPECT_NEAR(list->ContentPosition().y, 0.0f, 0.5f);
    EXPECT_EQ(list->Velocity().y, 0.0f);
}

TEST_F(UiScrollTest, ClampedListNeverLeavesItsBounds) {
    ScrollRect* list = MakeList();
    list->MovementType = ScrollMovement::Clamped;
    UiDriver::Drag(list->GetGameObject(), {0, -500}, 5);
    EXPECT_NEAR(list->ContentPosition().y, 0.0f, 0.01f);
    // Far more than the 1200 there is to scroll; the extra steps give leftover speed a chance to
    // carry the content past the end.
    UiDriver::Drag(list->GetGameObject(), {0, 5000}, 5);
    UiDriver::Step(200);
    EXPECT_NEAR(list->ContentPosition().y, MaxScroll(list), 0.01f);
}

TEST_F(UiScrollTest, ATweenMayMoveTheContentAndTheViewLeavesItThere) {
    ScrollRect* list = MakeList();
    RectTransform* content = list->Content.Get();
    content->SetAnchoredY(0.0f);
    Tweens::To([content] { return content->AnchoredY(); }, [content](float y) { content->SetAnchoredY(y); },
               825.0f, 0.5f);
    UiDriver::Step(40);
    EXPECT_NEAR(content->AnchoredY(), 825.0f, 0.01f);
    // The half-second tween is over, so a list that corrected its content would show it in these
    // steps.
    UiDriver::Step(30);
    EXPECT_NEAR(content->AnchoredY(), 825.0f, 0.01f);
    // 1 is the top and 0 the end: 825 of 1200 is 0.6875, which leaves 0.3125.
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 1.0f - 825.0f / 1200.0f, 1e-4f);
}

TEST_F(UiScrollTest, ShortContentRestsAtTheTop) {
    ScrollRect* list = MakeList(3);
    // Three rows fill 300 of the 800 view, so there is no range to scroll and the swipe has to
    // spring back.
    UiDriver::Drag(list->GetGameObject(), {0, 300}, 5);
    UiDriver::Step(120);
    EXPECT_NEAR(list->ContentPosition().y, 0.0f, 0.5f);
}

TEST_F(UiScrollTest, SliderFollowsThePointerAndClampsItsValue) {
    RectTransform* track = UiFactory::CreateRect("Volume", Root());
    track->SetFixed(RectTransform::BottomLeft, {500, 60}, {100, 100});
    track->GetGameObject()->AddComponent<Image>();
    RectTransform* fill = UiFactory::CreateStretch("Fill", &track->GetGameObject()->GetTransform());
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    slider->FillRect = fill;
    std::vector<float> changes;
    Subs.push_back(slider->OnValueChanged.Subscribe([&](float v) { changes.push_back(v); }));

    // The track spans x 100 to 600, so (225 - 100) / 500 = 0.25. Its middle is 130 above the
    // bottom of a screen 1920 tall.
    Input::InjectPointerDown({100 + 125, 1920 - 130});
    UiDriver::Step();
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    // 300 past the right end: the raw ratio (900 - 100) / 500 = 1.6 is cut to 1, and the drag
    // still counts outside the track.
    Input::InjectPointerMove({900, 1920 - 130});
    UiDriver::Step();
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    UiDriver::Release();
    EXPECT_NEAR(fill->WorldRect().width, 500.0f, 0.01f);
    // NaN compares false with both limits, so a simple range check would let it through.
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    slider->WholeNumbers = true;
    slider->MaxValue = 10;
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
    // One event each for the press, the move, the NaN and the 3.6. The release and the changes to
    // WholeNumbers and MaxValue add none.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f, 4.0f}));
}

TEST_F(UiScrollTest, TheWheelScrollsTheListUnderThePointerAndStopsAtItsEnds) {
    ScrollRect* list = MakeList();
    const float step = list->ScrollSensitivity;
    auto wheel = [&](float notches, Vector2 at) {
        Input::InjectPointerMove(at);
        Input::InjectScroll(notches);
        UiDriver::Step();
    };
    const Vector2 over = UiDriver::WindowCenter(list->GetGameObject());
    struct Case {
        const char* Name;
        float Notches;
        float Expected;
    };
    // From the top: towards the player scrolls down the list, away from the player back up, never
    // past either end however far the wheel turns.
    const std::vector<Case> cases = {
        {"one notch down", -1.0f, step},
        {"two more", -2.0f, 3 * step},
        {"one back up", 1.0f, 2 * step},
        {"far past the top", 40.0f, 0.0f},
        {"far past the bottom", -40.0f, MaxScroll(list)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        wheel(c.Notches, over);
        EXPECT_NEAR(list->ContentPosition().y, c.Expected, 0.01f);
        UiDriver::Step(30);
        EXPECT_NEAR(list->ContentPosition().y, c.Expected, 0.01f) << "no spring back from within bounds";
    }
    // A wheel turned away from the list moves nothing.
    const float before = list->ContentPosition().y;
    wheel(3.0f, {over.x + 2000.0f, over.y});
    EXPECT_EQ(list->ContentPosition().y, before);
}

TEST_F(UiScrollTest, TheWheelMovesAHorizontalListSideways) {
    ScrollRect* list = MakeList();
    list->Vertical = false;
    list->Horizontal = true;
    list->MovementType = ScrollMovement::Unrestricted;
    const float x = list->ContentPosition().x;
    Input::InjectPointerMove(UiDriver::WindowCenter(list->GetGameObject()));
    Input::InjectScroll(-1.0f);
    UiDriver::Step();
    EXPECT_NEAR(list->ContentPosition().x, x - list->ScrollSensitivity, 0.01f);
    EXPECT_NEAR(list->ContentPosition().y, 0.0f, 0.01f);
    Input::InjectScroll(0.0f);
    UiDriver::Step();
    EXPECT_NEAR(list->ContentPosition().x, x - list->ScrollSensitivity, 0.01f) << "a frame without a turn";
}
