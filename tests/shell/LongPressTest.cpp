/*
 * Puts one button with a ButtonLongPress on the canvas and counts its two events, so a test can
 * tell from the counters how a hold was judged. Holds are measured in stepped frames, which keeps
 * the results independent of the speed of the machine.
 */
#include "UiTestSupport.h"
#include "gameui/ButtonLongPress.h"
#include "platform/input/Input.h"

class LongPressTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Card = UiFactory::CreateButton("Card", Root(), "Card", ButtonStyle::Blue, {240, 320});
        LongPress = Card->GetGameObject()->AddComponent<ButtonLongPress>();
        Subs.push_back(LongPress->ButtonLongPressed.Subscribe([this] { ++Long; }));
        Subs.push_back(LongPress->ButtonShortPressed.Subscribe([this] { ++Short; }));
        UiDriver::Step();
    }
    Button* Card = nullptr;
    ButtonLongPress* LongPress = nullptr;
    int Long = 0;
    int Short = 0;
};

TEST_F(LongPressTest, HoldLengthDecidesBetweenShortAndLongPress) {
    struct Case {
        int Frames;
        int Long, Short;
    };
    // 18 frames at 60 fps are the 0.3 s a long press needs.
    const Case cases[] = {{1, 0, 1}, {17, 0, 1}, {18, 1, 0}, {120, 1, 0}};
    // 17 frames are about 0.283 s and still a short press, while 18 reach 0.3 s. The 120 frame
    // case shows that a long hold raises its event once and does not repeat.
    for (const Case& c : cases) {
        Long = Short = 0;
        UiDriver::Hold(Card->GetGameObject(), c.Frames);
        EXPECT_EQ(Long, c.Long) << c.Frames << " frames";
        EXPECT_EQ(Short, c.Short) << c.Frames << " frames";
    }
    EXPECT_TRUE(Log::WasCaptured("Long Press"));
    EXPECT_TRUE(Log::WasCaptured("Short Press"));
}

TEST_F(LongPressTest, ReleasingOffTheCardIsNeitherAndDisablingCancelsTheHold) {
    // Five frames are far below the limit, so the same release over the card would have counted as
    // a short press.
    UiDriver::Press(Card->GetGameObject());
    Input::InjectPointerMove({5, 5});
    UiDriver::Step(5);
    UiDriver::Release();
    EXPECT_EQ(Short, 0) << "no click when released elsewhere";
    EXPECT_EQ(Long, 0);

    UiDriver::Press(Card->GetGameObject());
    UiDriver::Step(5);
    Card->Interactable = false;
    UiDriver::Step();
    EXPECT_FALSE(LongPress->IsHeld());
    Card->Interactable = true;
    // 30 frames exceed the 18 a long press needs, so a hold that resumed would show up in the
    // counter.
    UiDriver::Step(30);
    UiDriver::Release();
    EXPECT_EQ(Long, 0) << "the cancelled hold does not resume";
}

TEST_F(LongPressTest, EachHoldStartsAfresh) {
    UiDriver::LongPress(Card->GetGameObject(), 0.3f);
    UiDriver::Click(Card->GetGameObject());
    EXPECT_EQ(Long, 1);
    EXPECT_EQ(Short, 1) << "the long press of the last hold does not swallow the next tap";
}
