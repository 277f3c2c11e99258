/*
 * Checks the press and hold behaviour of a button component: timed repeats while held, the
 * content's drop while pressed, and how both react to the button's interactable state. The fixture
 * builds one button with the component attached and counts its hold events in Repeats. Tests then
 * press, hold and release through the UI driver, stepping frame by frame, so repeat counts are
 * exact.
 */
#include "UiTestSupport.h"
#include "gameui/PressButtonUI.h"

class PressButtonHoldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ButtonUi = UiFactory::CreateButton("Upgrade", Root(), "<sprite=0>10");
        Press = ButtonUi->GetGameObject()->AddComponent<PressButtonUI>();
        // Repeats counts hold events and not clicks, so a short press leaves it at zero.
        Subs.push_back(Press->ButtonHoldDown.Subscribe([this] { ++Repeats; }));
        Content = UiDriver::Find("Canvas/Upgrade/Content")->GetComponent<RectTransform>();
        UiDriver::Step();
    }
    Button* ButtonUi = nullptr;
    PressButtonUI* Press = nullptr;
    RectTransform* Content = nullptr;
    int Repeats = 0;
};

TEST_F(PressButtonHoldTest, HoldingRepeatsEveryFourthFrameAfterHalfASecond) {
    struct Case {
        int Frames;
        int Repeats;
    };
    // Of 60 frames held (1 s) the last 30 are past the half second; every fourth of them repeats.
    const Case cases[] = {{1, 0}, {29, 0}, {31, 1}, {34, 1}, {35, 2}, {60, 8}, {120, 23}};
    for (const Case& c : cases) {
        Repeats = 0;
        UiDriver::Hold(ButtonUi->GetGameObject(), c.Frames);
        EXPECT_EQ(Repeats, c.Repeats) << c.Frames << " frames";
        // Five frames are longer than the four-frame repeat interval, so a hold that survived the
        // release would be caught.
        UiDriver::Step(5);
        EXPECT_EQ(Repeats, c.Repeats) << "released: no more repeats";
    }
}

TEST_F(PressButtonHoldTest, ContentDropsWhilePressedAndComesBack) {
    EXPECT_FLOAT_EQ(Press->RestingY(), 0.0f);
    UiDriver::Press(ButtonUi->GetGameObject());
    EXPECT_FLOAT_EQ(Content->AnchoredPosition.y, -2.1f);
    EXPECT_FALSE(Press->IsContentAtRest());
    UiDriver::Release();
    EXPECT_FLOAT_EQ(Content->AnchoredPosition.y, 0.0f);
    EXPECT_TRUE(Press->IsContentAtRest());
}

TEST_F(PressButtonHoldTest, NotInteractableNeitherPressesNorRepeats) {
    ButtonUi->Interactable = false;
    UiDriver::Hold(ButtonUi->GetGameObject(), 60);
    EXPECT_EQ(Repeats, 0);
    EXPECT_FLOAT_EQ(Content->AnchoredPosition.y, 0.0f);

    // Turning non-interactable while held (gold ran out): repeats stop, the content goes back up,
    // and they resume if it turns interactable again during the same hold.
    ButtonUi->Interactable = true;
    UiDriver::Press(ButtonUi->GetGameObject());
    // Forty frames pass the half-second threshold of 30, so repeats are already running when the
    // button is switched off.
    UiDriver::Step(40);
    const int before = Repeats;
    EXPECT_GT(before, 0);
    ButtonUi->Interactable = false;
    UiDriver::Step(20);
    EXPECT_EQ(Repeats, before);
    EXPECT_FLOAT_EQ(Content->AnchoredPosition.y, 0.0f);
    ButtonUi->Interactable = true;
    // Eight frames hold two intervals of four. Exactly two repeats show that the half-second wait
    // does not start over within the same hold.
    UiDriver::Step(8);
    EXPECT_EQ(Repeats, before + 2);
    UiDriver::Release();
}

TEST_F(PressButtonHoldTest, ContentAddedAfterTheComponentKeepsItsOwnRestingPlace) {
    RectTransform* rt = UiFactory::CreateRect("Late", Root());
    rt->SizeDelta = {300, 120};
    rt->GetGameObject()->AddComponent<Image>();
    rt->GetGameObject()->AddComponent<Button>();
    auto* late = rt->GetGameObject()->AddComponent<PressButtonUI>();
    // The content is created after the component and then moved to 6, so a resting height captured
    // when the component was added would be wrong, and the release would put the content in the
    // wrong place.
    RectTransform* content = UiFactory::CreateStretch("Content", &rt->GetGameObject()->GetTransform());
    content->AnchoredPosition.y = 6.0f;
    UiDriver::Click(rt->GetGameObject());
    EXPECT_FLOAT_EQ(late->RestingY(), 6.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 6.0f);
}
