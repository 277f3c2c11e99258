/*
 * Builds a button, adds the tab component to it and drives it with simulated presses and frame
 * steps. The checks cover the content rectangle, which sits at -2.1 while the tab is pressed or
 * non-interactable and at 0 otherwise, and the hold event, which must stay silent.
 */
#include "UiTestSupport.h"
#include "gameui/TabButtonUI.h"

class TabButtonTest : public UiTest {};

TEST_F(TabButtonTest, ContentIsDownWhileTouchedOrSelected) {
    Button* tab = UiFactory::CreateButton("Tab", Root(), "BATTLE");
    auto* tabUi = tab->GetGameObject()->AddComponent<TabButtonUI>();
    RectTransform* content = UiDriver::Find("Canvas/Tab/Content")->GetComponent<RectTransform>();
    int clicks = 0;
    Subs.push_back(tab->OnClick.Subscribe([&] { ++clicks; }));
    UiDriver::Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 0.0f);

    UiDriver::Press(tab->GetGameObject());
    EXPECT_TRUE(tabUi->IsPointerDown());
    UiDriver::Step(3);
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, -2.1f);
    UiDriver::Release();
    EXPECT_FALSE(tabUi->IsPointerDown());
    // No step comes between Release and this check, so the content must be back up by the time
    // Release returns.
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 0.0f);
    EXPECT_EQ(clicks, 1);

    // The selected tab is made non-interactable and sits pressed until another is chosen.
    tab->Interactable = false;
    UiDriver::Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, -2.1f);
    tab->Interactable = true;
    UiDriver::Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 0.0f);
}

TEST_F(TabButtonTest, HoldingATabDoesNotRepeat) {
    Button* tab = UiFactory::CreateButton("Tab", Root(), "CARDS");
    auto* tabUi = tab->GetGameObject()->AddComponent<TabButtonUI>();
    int repeats = 0;
    Subs.push_back(tabUi->ButtonHoldDown.Subscribe([&] { ++repeats; }));
    // Ninety frames are one and a half seconds at sixty a second.
    UiDriver::Hold(tab->GetGameObject(), 90);
    EXPECT_EQ(repeats, 0);
}
