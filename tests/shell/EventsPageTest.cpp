/*
 * Sets the wall clock to a chosen day, opens the menu and reads back which event cards and texts
 * the page shows. OpenOn fixes the zone and the time and makes the player one who has reached
 * episode 3, so a test differs from the next by its date. Some tests go on from there, opening the
 * join popup, letting the last minute of a day run out or switching the page's own tabs.
 */
#include "MenuShopTestSupport.h"
#include "live/EventJoinPopup.h"
#include "platform/time/WallClock.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/EventsPageUI.h"
#include "shell/EventsTabBar.h"
#include "shell/MenuSceneController.h"

// The events page on the days of the week, as a player opens it from the menu's fifth tab.
class EventsPageTest : public MenuShopTest {
protected:
    void TearDown() override {
        // The zone is static state that outlasts the fixture, so it is set again after each test.
        WallClock::SetTimeZone("");
        MenuShopTest::TearDown();
    }
    void OpenOn(const LocalDateTime& local) {
        // The zone comes first, because a local time names a moment only once its zone is known.
        WallClock::SetTimeZone("UTC");
        ASSERT_TRUE(WallClock::SetLocalNow(local));
        // Episode 3 is what unlocks the events tab.
        OpenMenu([](UserController& user) { user.SetHighestEpisode(3); });
        ShowTab(4);
    }
    EventsPageUI* Page() const { return MenuSceneController::Instance->EventsPageUI; }
    // The search starts at the page, so an object of the same name elsewhere in the menu is not
    // picked up.
    bool Shown(const char* name) const { return UiDriver::IsShown(Named(name, Page()->GetGameObject())); }
    std::string Rich(const char* name) const {
        return UiDriver::ReadRichText(Named(name, Page()->GetGameObject()));
    }
};

TEST_F(EventsPageTest, OnAFridayEveningTheBossEventIsOpenWithItsFreeJoin) {
    OpenOn({2026, 12, 25, 20, 0, 0});
    EXPECT_TRUE(Page()->IsReady());
    EXPECT_TRUE(Page()->IsBossEventActive());
    EXPECT_FALSE(Page()->IsDungeonEventActive());
    EXPECT_TRUE(Shown("BossEventCard"));
    EXPECT_FALSE(Shown("DungeonEventCard"));
    EXPECT_FALSE(Shown("NoEventsParent"));
    EXPECT_EQ(Rich("BossTierText"), "Tier 1");
    EXPECT_EQ(Rich("BossEventProgressText"), "0/7");
    EXPECT_EQ(Rich("BossEntryFeeText"), "FREE");
    // Midnight after Sunday is 2 days and 4 hours away. The text counts whole minutes to an end
    // just before it, hence 3h 59min.
    EXPECT_EQ(Rich("BossEventTimeText"), "Event ends in 2d 3h 59min");
    EXPECT_EQ(User().GetLastJoinedEventBossId(), "25_EventBoss");
    EXPECT_TRUE(User().HasEventBossFreeJoin());
    Screenshot("events_page.png");

    Tap(Named("BossEventButton"));
    auto* popup = dynamic_cast<EventJoinPopup*>(Popups().ActivePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->EventType, EventTypeEnum::Boss);
    Seconds(0.5f);
    Screenshot("event_join_popup.png");
    // Closing it without entering keeps the free join on the card.
    Tap(Named("CloseButton", popup->GetGameObject()));
    Seconds(0.5f);
    EXPECT_EQ(Rich("BossEntryFeeText"), "FREE");
}

TEST_F(EventsPageTest, OnAMondayThePageSaysThereAreNoEventsAndWhenTheyCome) {
    OpenOn({2026, 12, 28, 10, 0, 0});
    EXPECT_FALSE(Page()->IsAnyEventEnabled);
    EXPECT_TRUE(Shown("NoEventsParent"));
    EXPECT_FALSE(Shown("BossEventCard"));
    EXPECT_FALSE(Shown("DungeonEventCard"));
    EXPECT_NE(Rich("NoEventsScheduleText").find("Boss Rush: Fri, Sat, Sun"), std::string::npos);
    // Without an open boss event the page hands out no free join and records no event.
    EXPECT_FALSE(User().HasEventBossFreeJoin());
    EXPECT_EQ(User().GetLastJoinedEventBossId(), "");
    Screenshot("events_none.png");
}

TEST_F(EventsPageTest, ACardGoesWhenItsLastDayIsOver) {
    // A Sunday with less than a full minute left, which the text rounds down to 0min.
    OpenOn({2026, 12, 27, 23, 59, 0});
    EXPECT_TRUE(Shown("BossEventCard"));
    EXPECT_EQ(Rich("BossEventTimeText"), "Event ends in 0min");
    // The page reads the clock every frame, however long the frame: the minute passes in the
    // engine's longest frames.
    Seconds(61.0f, Engine::MAX_FRAME_TIME);
    // 61 seconds after 23:59:00 it is 00:00:01 on Monday, a day without events.
    EXPECT_FALSE(Shown("BossEventCard"));
    EXPECT_TRUE(Shown("NoEventsParent"));
}

TEST_F(EventsPageTest, TheSecondTabShowsThePotionsPage) {
    OpenOn({2026, 12, 23, 10, 0, 0});  // a Wednesday: the dungeon
    EXPECT_TRUE(Shown("DungeonEventCard"));
    EventsTabBar* bar = Page()->EventsTabBar;
    EXPECT_EQ(bar->SelectedIndex(), 0);
    // The tab that is open cannot be pressed again; it becomes a button once the other one is
    // chosen.
    EXPECT_FALSE(UiDriver::IsInteractable(Named("EventsTab")));
    Tap(Named("PotionsTab"));
    EXPECT_EQ(bar->SelectedIndex(), 1);
    EXPECT_TRUE(Shown("PotionsPage"));
    EXPECT_FALSE(Shown("EventsContent"));
    EXPECT_TRUE(UiDriver::IsInteractable(Named("EventsTab")));
    EXPECT_EQ(bar->CanvasGroups[0]->Alpha, 0.0f);
    EXPECT_EQ(bar->CanvasGroups[1]->Alpha, 1.0f);
    Tap(Named("EventsTab"));
    EXPECT_TRUE(Shown("DungeonEventCard"));
}
