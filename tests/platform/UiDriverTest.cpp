/*
 * Checks the driver that UI tests use to find, read and press interface objects. Tests build
 * objects under the fixture's canvas, act or ask through UiDriver by path or by object, and
 * compare its answers with click counters, tints and scales. Several tests change one object in
 * stages, so the order of the stages matters.
 */
#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"

class UiDriverTest : public UiTest {};

TEST_F(UiDriverTest, FindsByPathOrNameAndReadsWhatIsShown) {
    Image* panel = UiFactory::CreatePanel("Panel", Root());
    panel->GetRectTransform()->SizeDelta = {800, 600};
    Button* play =
        UiFactory::CreateButton("PlayButton", &panel->GetGameObject()->GetTransform(), "<b>PLAY</b>");
    int clicks = 0;
    Subs.push_back(play->OnClick.Subscribe([&] { ++clicks; }));

    // A path may start at the canvas or at an object below it, as the two lookups here show.
    EXPECT_EQ(UiDriver::Find("Canvas/Panel/PlayButton"), play->GetGameObject());
    EXPECT_EQ(UiDriver::Find("Panel/PlayButton/Content/Label"),
              UiFactory::ButtonLabel(play)->GetGameObject());
    EXPECT_EQ(UiDriver::FindByName("PlayButton"), play->GetGameObject());
    // A failed lookup is an ordinary result: Find gives nullptr, also for an empty path, and Click
    // gives false.
    EXPECT_EQ(UiDriver::Find("Canvas/Panel/Nope"), nullptr);
    EXPECT_EQ(UiDriver::Find(""), nullptr);
    EXPECT_FALSE(UiDriver::Click("Canvas/Nope"));

    // The label was made as <b>PLAY</b>; ReadText returns the text without its markup.
    EXPECT_EQ(UiDriver::ReadText(play->GetGameObject()), "PLAY");
    EXPECT_TRUE(UiDriver::IsShown(play->GetGameObject()));
    EXPECT_TRUE(UiDriver::IsInteractable(play->GetGameObject()));
    EXPECT_TRUE(UiDriver::Click("Canvas/Panel/PlayButton"));
    EXPECT_EQ(clicks, 1);

    play->Interactable = false;
    EXPECT_FALSE(UiDriver::IsInteractable(play->GetGameObject()));
    UiDriver::Click(play->GetGameObject());
    EXPECT_EQ(clicks, 1);
    // The step gives the button a frame to take up its disabled tint before the face is read.
    UiDriver::Step();
    EXPECT_EQ(UiFactory::ButtonFace(play)->StateTint(), play->DisabledTint)
        << "a disabled button looks dimmed";
}

TEST_F(UiDriverTest, ShownMeansActiveVisibleAndOnScreen) {
    Image* box = Box("Box", Root(), {100, 100, 100, 100});
    EXPECT_TRUE(UiDriver::IsShown(box->GetGameObject()));
    box->GetRectTransform()->AnchoredPosition = {-500, 100};
    EXPECT_FALSE(UiDriver::IsShown(box->GetGameObject())) << "off the left edge";
    // Each state is put back before the next one is tried, so that a single cause at a time can
    // hide the box.
    box->GetRectTransform()->AnchoredPosition = {100, 100};
    box->GetGameObject()->GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(UiDriver::IsShown(box->GetGameObject())) << "a popup scaled to 0 has vanished";
    box->GetGameObject()->GetTransform().SetLocalScale({1, 1, 1});
    // The group sits on the canvas, not on the box: being shown depends on the ancestors too.
    MainCanvas->GetGameObject()->AddComponent<CanvasGroup>()->Alpha = 0;
    EXPECT_FALSE(UiDriver::IsShown(box->GetGameObject()));
    MainCanvas->GetGameObject()->GetComponent<CanvasGroup>()->Alpha = 1;
    MainCanvas->GetGameObject()->SetActive(false);
    EXPECT_FALSE(UiDriver::IsShown(box->GetGameObject()));
}

TEST_F(UiDriverTest, ClickReportsWhenSomethingElseCoversTheTarget) {
    int under = 0, cover = 0;
    Button* target = ClickBox("Target", Root(), {0, 0, 300, 300}, &under);
    // The dim is made after the target under the same parent, so it lies on top. The click is
    // aimed at the target, lands on the dim, and Click reports false.
    Image* overlay = UiFactory::CreateDim("Dim", Root());
    Subs.push_back(overlay->GetGameObject()->AddComponent<Button>()->OnClick.Subscribe([&] { ++cover; }));
    EXPECT_FALSE(UiDriver::Click(target->GetGameObject()));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(cover, 1) << "the tap went to what is on top";
}

TEST_F(UiDriverTest, PressedButtonLooksDarkerAndCanShrink) {
    Button* b = UiFactory::CreateButton("B", Root(), "Go");
    b->PressedScale = 0.9f;
    // Press holds the pointer down until Release, which lets the pressed tint and the 0.9 scale be
    // read in between. Release must restore both.
    UiDriver::Press(b->GetGameObject());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(UiFactory::ButtonFace(b)->StateTint(), b->PressedTint);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 0.9f);
    UiDriver::Release();
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(UiFactory::ButtonFace(b)->StateTint(), Color::White());
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 1.0f);
}
