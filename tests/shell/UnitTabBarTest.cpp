/*
 * Selects tabs of a five-tab bar by click and by direct call, and checks after each change that
 * buttons, pages, scroll content and the announced event agree on one selected tab.
 */
#include "UiTestSupport.h"
#include "gameui/UnitTabBar.h"
#include "platform/ui/ScrollRect.h"

class UnitTabBarTest : public UiTest {};

TEST_F(UnitTabBarTest, FirstTabOnTheFirstFrameThenEachTabShowsOnlyItsPage) {
    std::vector<UnitPageTab> announced;
    // Subscribed before Create, so the announcement of the first tab is caught as well.
    Subscription selected =
        UnitTabBar::TabBarSelected.Subscribe([&](UnitPageTab t) { announced.push_back(t); });
    UnitTabBar* bar = UnitTabBar::Create(Root());
    // Fatal, because the checks below index both lists up to 4.
    ASSERT_EQ(bar->Buttons.size(), 5u);
    ASSERT_EQ(bar->Pages.size(), 5u);
    Frames(1);
    auto expectSelected = [&](int tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(bar->SelectedIndex(), tab);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(bar->Buttons[i]->Interactable, i != tab) << "button " << i;
            EXPECT_EQ(bar->Pages[i]->ActiveSelf(), i == tab) << "page " << i;
        }
        EXPECT_EQ(bar->ScrollRect->Content.Get(), bar->Pages[tab]->GetComponent<RectTransform>());
        // A fatal failure leaves just this lambda, which is enough to keep back() off an empty
        // vector.
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back(), static_cast<UnitPageTab>(tab));
    };
    expectSelected(0);
    ASSERT_TRUE(UiDriver::Click(bar->Buttons[3]->GetGameObject()));
    expectSelected(3);
    EXPECT_EQ(announced.back(), UnitPageTab::WizardUnit);
    ASSERT_TRUE(UiDriver::Click(bar->Buttons[4]->GetGameObject()));
    expectSelected(4);

    // The selected tab is not a button any more; a tab that does not exist changes nothing.
    const size_t count = announced.size();
    // The click result is ignored here, since button 4 is non-interactable while selected.
    UiDriver::Click(bar->Buttons[4]->GetGameObject());
    bar->OnTabBarSelected(5);
    bar->OnTabBarSelected(-1);
    EXPECT_EQ(announced.size(), count);
    expectSelected(4);
}
