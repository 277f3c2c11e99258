/*
 * Follows a player from the granting of a free join to the start of an event run. Visit runs the
 * grant step for a chosen date, which writes to the user profile and keeps a record of the last
 * granted start in the store. EventEntry then spends the free join or a ticket and sets the run
 * type in the game session. The popup tests do the same through real buttons, with a test advert
 * service that the tests close by hand. Because the record and the profile both carry over between
 * visits, the order of visits within a test matters.
 */
#include <nlohmann/json.hpp>

#include "AdTestSupport.h"
#include "core/GameSession.h"
#include "core/SceneLoadingController.h"
#include "economy/GameResources.h"
#include "economy/StoreHash.h"
#include "gameui/PWPopupController.h"
#include "live/EventCalendar.h"
#include "live/EventEntry.h"
#include "live/EventJoinPopup.h"
#include "live/EventOccurrences.h"
#include "live/EventProgressUI.h"
#include "live/EventRewardUI.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

// Entering the boss and dungeon events: the free join of each new occurrence, tickets, and the join
// popup with its advert for tickets, on the game's own schedule (boss Friday to Sunday, dungeon
// Tuesday to Thursday).
class EventJoinTest : public AdTest {
protected:
    // Adverts do not close by themselves here, so a test decides with CloseAd whether one was cut
    // short or played out. The options must be complete before StartAds receives them.
    void SetUp() override {
        AdTest::SetUp();
        WallClock::SetTimeZone("UTC");
        GameServiceOptions options = QuickAds();
        options.AdsAutoClose = false;
        if (NoFill) options.AdsFill = 0.0f;
        StartAds(options);
    }
    // Read once during SetUp, so changing it in a test body has no effect on the adverts.
    bool NoFill = false;
    void TearDown() override {
        WallClock::SetTimeZone("");
        AdTest::TearDown();
    }
    // Returns how many free joins the visit granted. The date is passed in as a calendar and the
    // wall clock is left alone, so tests can jump back and forth in time.
    int Visit(int y, int mo, int d, int h = 12) {
        return EventOccurrences::UpdateFreeJoins(*User(), *ControllerManager::Instance->GameResources,
                                                 EventCalendar(LocalDateTime{y, mo, d, h, 0, 0}), *Store);
    }
    // Sets the wall clock itself, for code that reads the current time instead of being handed a
    // calendar.
    void SetNow(int y, int mo, int d, int h = 12) {
        ASSERT_TRUE(WallClock::SetLocalNow({y, mo, d, h, 0, 0}));
    }
    /// A player deep into last week's boss event.
    void Advanced() {
        // 6 November 2026 is the Friday before the visits that follow. The level list has one
        // entry per tier, so three entries go with tier 3, and the last one matches the current
        // level of 2.
        User()->SetLastJoinedEventBossId("6_EventBoss");
        User()->SetHighestEventBossTier(3);
        User()->SetHighestEventBossLevels({6, 6, 2});
        User()->SetEventBossLevel(2);
    }
    // The event type is handed on to the popup. Two frames pass before the tests read its widgets.
    EventJoinPopup* Open(EventTypeEnum type) {
        ControllerManager::Instance->PopupController->Show<EventJoinPopup>(nullptr, type);
        Frames(2);
        return Popup();
    }
    EventJoinPopup* Popup() const {
        return dynamic_cast<EventJoinPopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    }
    // Needs an open popup, since the search starts from its object. Check the result of Open
    // first.
    GameObject* Find(const char* name) const { return UiDriver::FindByName(name, Popup()->GetGameObject()); }
    bool Shown(const char* name) const { return UiDriver::IsShown(Find(name)); }
    std::string Read(const char* name) const { return UiDriver::ReadRichText(Find(name)); }
};

TEST_F(EventJoinTest, ANewOccurrenceGrantsOneFreeJoinAndRestartsAtTierOne) {
    // The old progress is set up so that the reset to tier 1 and level 0 can be seen. On an empty
    // profile those checks would prove nothing.
    Advanced();
    EXPECT_EQ(Visit(2026, 11, 13), 1);  // Friday the 13th
    EXPECT_TRUE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(User()->GetLastJoinedEventBossId(), "13_EventBoss");
    EXPECT_EQ(User()->GetHighestEventBossTier(), 1);
    EXPECT_EQ(User()->GetHighestEventBossLevels(), std::vector<std::int32_t>{0});
    EXPECT_EQ(User()->GetEventBossLevel(), 0);
    EXPECT_FALSE(User()->HasEventDungeonFreeJoin()) << "the dungeon is not open on Fridays";

    // Entering uses up the free join. If it were still unused, the later check that none is held
    // could not tell a second grant from the first one.
    ASSERT_EQ(EventEntry::Enter(*User(), EventTypeEnum::Boss), EventEntry::Way::FreeJoin);
    User()->SetEventBossLevel(3);
    User()->SetHighestEventBossLevels({3});
    // The rest of the same occurrence: no second free join, the progress stays.
    EXPECT_EQ(Visit(2026, 11, 13, 23), 0);
    // The 14th and 15th belong to the run that began on Friday the 13th, so their id is still
    // 13_EventBoss.
    EXPECT_EQ(Visit(2026, 11, 14), 0);
    EXPECT_EQ(Visit(2026, 11, 15), 0);
    EXPECT_FALSE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(User()->GetEventBossLevel(), 3);
    // The next weekend is a new occurrence.
    EXPECT_EQ(Visit(2026, 11, 20), 1);
    EXPECT_TRUE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(User()->GetHighestEventBossLevels(), std::vector<std::int32_t>{0});
}

TEST_F(EventJoinTest, TurningTheClockBackGrantsNoSecondFreeJoin) {
    EXPECT_EQ(Visit(2026, 11, 13), 1);
    ASSERT_EQ(EventEntry::Enter(*User(), EventTypeEnum::Boss), EventEntry::Way::FreeJoin);
    User()->SetEventBossLevel(4);
    // The device is turned back a week and forward again.
    EXPECT_EQ(Visit(2026, 11, 6), 0);
    // A grant needs a start later than the recorded one. The visits of 6 November and 30 October
    // start before the 13th, and this one equals it. Comparing ids alone would not be enough,
    // since 6_EventBoss differs from 13_EventBoss.
    EXPECT_EQ(Visit(2026, 11, 13), 0);
    EXPECT_EQ(Visit(2026, 10, 30), 0);
    EXPECT_FALSE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(User()->GetEventBossLevel(), 4) << "the progress is not restarted either";
    EXPECT_EQ(Visit(2026, 11, 20), 1) << "a later occurrence still grants its own";
}

// An id holds the day of the month but no month or year. The second Friday here starts 273 days
// after the first, yet the equal id alone is enough to hold back the grant.
TEST_F(EventJoinTest, AnOccurrenceOnTheSameDayOfTheMonthHasTheSameId) {
    EXPECT_EQ(Visit(2026, 11, 13), 1);
    ASSERT_EQ(EventEntry::Enter(*User(), EventTypeEnum::Boss), EventEntry::Way::FreeJoin);
    User()->SetEventBossLevel(5);
    // Friday 13 August 2027 starts an occurrence with the same id: no new free join, no restart.
    EXPECT_EQ(Visit(2027, 8, 13), 0);
    EXPECT_FALSE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(User()->GetEventBossLevel(), 5);
}

TEST_F(EventJoinTest, AnOccurrenceRecordFarAheadIsDroppedWithALogLine) {
    // Starts are recorded as day numbers, so differences between them are plain counts of days.
    const std::int64_t friday = LocalDateTime{2026, 11, 13, 0, 0, 0}.DayNumber();
    // The record is a JSON object that maps an event's name to the day number of its last granted
    // start. This one claims a start 400 days in the future.
    ASSERT_TRUE(StoreHash::Write(*Store, EventOccurrences::KEY, EventOccurrences::HASH_KEY,
                                 nlohmann::json{{"Boss", friday + 400}}.dump()));
    Log::ClearCaptured();
    EXPECT_EQ(Visit(2026, 11, 13), 1);
    EXPECT_TRUE(User()->HasEventBossFreeJoin());
    // The visit replaced the far record with its own start, so later visits compare against a real
    // date again.
    EXPECT_EQ(EventOccurrences::LastGrantedStart(*Store, EventTypeEnum::Boss), friday);
    bool logged = false;
    for (const std::string& line : Log::Captured())
        logged |= line.find("days ahead of today") != std::string::npos;
    EXPECT_TRUE(logged);
    // A record a little ahead is a clock turned back: no grant.
    ASSERT_TRUE(StoreHash::Write(*Store, EventOccurrences::KEY, EventOccurrences::HASH_KEY,
                                 nlohmann::json{{"Boss", friday + 14}}.dump()));
    // A matching last joined id would block the grant by itself, so it is changed here and the
    // free join is removed. What is left to hold back the grant is the record 14 days ahead, which
    // is near enough to be kept.
    User()->SetLastJoinedEventBossId("");
    User()->SetEventBossFreeJoin(false);
    EXPECT_EQ(Visit(2026, 11, 13), 0);
}

TEST_F(EventJoinTest, TicketsArePaidOnceAndOnlyWithoutAFreeJoin) {
    // No visit has run, so the dungeon has no free join and the entry has to be paid: 3 tickets
    // become 2. The level of 6 is there to show that entering resets it.
    User()->SetTicket(3);
    User()->SetEventDungeonLevel(6);
    ASSERT_EQ(EventEntry::Enter(*User(), EventTypeEnum::Dungeon), EventEntry::Way::Ticket);
    EXPECT_EQ(User()->GetTicket(), 2);
    EXPECT_EQ(User()->GetEventDungeonLevel(), 0) << "a ticket starts the dungeon at its first level";
    EXPECT_EQ(GameSession::RunType, GameType::EventDungeon);

    // With both a free join and tickets at hand the free join goes first, so the ticket count
    // stays at 2.
    User()->SetEventBossFreeJoin(true);
    User()->SetEventBossLevel(0);
    ASSERT_EQ(EventEntry::Enter(*User(), EventTypeEnum::Boss), EventEntry::Way::FreeJoin);
    EXPECT_EQ(User()->GetTicket(), 2);
    EXPECT_FALSE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(GameSession::RunType, GameType::EventBoss);

    // The boss's free join was spent just above, so with no tickets there is nothing left to pay
    // with.
    User()->SetTicket(0);
    // The run type still holds EventBoss from the last entry. It is reset so that the check after
    // the refused entry shows that Enter did not touch it.
    GameSession::RunType = GameType::Default;
    EXPECT_EQ(EventEntry::Enter(*User(), EventTypeEnum::Boss), EventEntry::Way::None);
    EXPECT_EQ(GameSession::RunType, GameType::Default);
    EXPECT_EQ(User()->GetTicket(), 0);
}

TEST_F(EventJoinTest, ThePopupEntersWithTheFreeJoinAndOpensTheBattle) {
    // The clock and the visit use the same Friday evening, so the popup sees the occurrence that
    // the free join was granted for.
    SetNow(2026, 12, 25, 20);
    Visit(2026, 12, 25, 20);
    // A ticket is held as well, so the unchanged count after entering proves which of the two was
    // spent.
    User()->SetTicket(1);
    ASSERT_NE(Open(EventTypeEnum::Boss), nullptr);
    EXPECT_TRUE(CrashLogged("EventJoinPopup Opened"));
    EXPECT_EQ(Read("TitleText"), "Boss Rush");
    EXPECT_EQ(Read("TierText"), "Tier 1");
    EXPECT_EQ(Read("ProgressText"), "0/7");
    EXPECT_EQ(Read("EntryFeeText"), "FREE");
    EXPECT_TRUE(Shown("EnterButton"));
    EXPECT_FALSE(Shown("RewardedButton"));
    EXPECT_FALSE(Shown("LoadingButton"));
    // One dot stands for each level of the tier, the same 7 as in the progress text.
    EXPECT_EQ(Popup()->ProgressDots().size(), 7u);

    ASSERT_TRUE(UiDriver::Click(Find("EnterButton")));
    // Checked one frame after the click, while the change to the battle scene is still under way.
    Frames(1);
    EXPECT_EQ(GameSession::RunType, GameType::EventBoss);
    EXPECT_FALSE(User()->HasEventBossFreeJoin());
    EXPECT_EQ(User()->GetTicket(), 1) << "the free join costs no ticket";
    EXPECT_TRUE(ControllerManager::Instance->SceneLoadingController->IsTransitioning());
}

TEST_F(EventJoinTest, TicketsForAnAdvertOnlyWhenItPlaysOut) {
    // With no tickets and no visit to grant a free join, the advert is the one way in.
    User()->SetTicket(0);
    // The popup shows the highest tier reached, so it reads the second entry of the list: 4 of 10
    // levels.
    User()->SetHighestEventDungeonTier(2);
    User()->SetHighestEventDungeonLevels({10, 4});
    // The advert is still loading when the popup opens, then turns ready.
    ASSERT_NE(Open(EventTypeEnum::Dungeon), nullptr);
    EXPECT_EQ(Read("EntryFeeText"), "<sprite=0> 1");
    EXPECT_EQ(Read("ProgressText"), "4/10");
    EXPECT_FALSE(Shown("EnterButton"));
    // The margin on top of the loading time gives the popup time to notice that the advert is
    // ready and swap its buttons.
    Seconds(LOAD + 0.2f);
    ASSERT_TRUE(Shown("RewardedButton"));
    EXPECT_FALSE(Shown("LoadingButton"));
    // The dots of the levels cleared in the tier take the event's colour.
    const auto& dots = Popup()->ProgressDots();
    ASSERT_EQ(dots.size(), 10u);
    // Dots count from 0, so dots[3] is the fourth and last cleared level and dots[4] the first one
    // still to do.
    EXPECT_EQ(dots[3]->Image->GetColor(),
              ControllerManager::Instance->GameResources->GetEventData(EventTypeEnum::Dungeon)->Color);
    EXPECT_EQ(dots[4]->Image->GetColor(), EventProgressUI::PENDING_COLOR);

    // Closed early: nothing.
    ASSERT_TRUE(UiDriver::Click(Find("RewardedButton")));
    // One second is too short for the advert to play out, so closing it now earns nothing.
    Seconds(1.0f);
    ASSERT_TRUE(Stand()->CloseAd());
    Seconds(1.0f);
    EXPECT_EQ(User()->GetTicket(), 0);
    EXPECT_FALSE(Shown("EnterButton"));

    // Played out: two tickets, and the way in.
    Seconds(LOAD + 0.2f);
    // The first advert was used up although it paid nothing, so this click needs the newly loaded
    // one.
    ASSERT_TRUE(UiDriver::Click(Find("RewardedButton")));
    // Long enough for the reward to be earned before the advert is closed.
    Seconds(5.5f);
    ASSERT_TRUE(Stand()->CloseAd());
    Seconds(1.0f);
    EXPECT_EQ(User()->GetTicket(), 2);
    EXPECT_TRUE(Shown("EnterButton"));
    EXPECT_FALSE(Shown("RewardedButton"));
    // The journal counts shows and not rewards, so the advert that was closed early is included.
    EXPECT_EQ(Journaled("Show REWARDED"), 2);
    EXPECT_EQ(Journaled("Show INTERSTITIAL"), 0) << "no interstitial stands in for the tickets advert";
}

class EventJoinNoAdvertTest : public EventJoinTest {
protected:
    // The flag has to be set before the base SetUp, which reads it while preparing the adverts. In
    // the other order adverts would fill as usual.
    void SetUp() override {
        NoFill = true;
        EventJoinTest::SetUp();
    }
};

TEST_F(EventJoinNoAdvertTest, WithNothingToEnterWithOnlyTheLoadingButtonShows) {
    User()->SetTicket(0);
    ASSERT_NE(Open(EventTypeEnum::Boss), nullptr);
    // Longer waiting changes nothing here: with a fill of zero no advert becomes ready, so the
    // loading button stays up and cannot be pressed.
    Seconds(2.0f);
    EXPECT_TRUE(Shown("LoadingButton"));
    EXPECT_FALSE(UiDriver::IsInteractable(Find("LoadingButton")));
    EXPECT_FALSE(Shown("EnterButton"));
    EXPECT_FALSE(Shown("RewardedButton"));
}

TEST_F(EventJoinTest, TheRewardsPanelListsEachLevelsFirstClear) {
    // The second entry belongs to tier 2, so two levels of the shown tier are cleared.
    User()->SetHighestEventBossTier(2);
    User()->SetHighestEventBossLevels({6, 2});
    ASSERT_NE(Open(EventTypeEnum::Boss), nullptr);
    EXPECT_FALSE(Shown("RewardsPanel"));
    ASSERT_TRUE(UiDriver::Click(Find("RewardsButton")));
    Frames(2);
    EXPECT_TRUE(Shown("RewardsPanel"));
    const auto& rows = Popup()->RewardRows();
    // Rows follow the levels from 1, so rows[2] is level 3. With two levels cleared, rows[1] is
    // the last one marked as completed and rows[2] the first without the mark.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(UiDriver::ReadRichText(rows[2]->LevelText->GetGameObject()), "Lvl 3");
    EXPECT_EQ(UiDriver::ReadRichText(rows[2]->PrizeText->GetGameObject()), "<sprite=0> 60");
    EXPECT_EQ(UiDriver::ReadRichText(rows[2]->GemRewardText->GetGameObject()), "<sprite=0> 3");
    EXPECT_TRUE(UiDriver::IsShown(rows[1]->CompletedParent));
    EXPECT_FALSE(UiDriver::IsShown(rows[2]->CompletedParent));
    EXPECT_EQ(Read("RewardsText"), "2/7");
    ASSERT_TRUE(UiDriver::Click(Find("CloseRewardsButton")));
    Frames(1);
    EXPECT_FALSE(Shown("RewardsPanel"));
    // Built once: opening again adds no rows.
    ASSERT_TRUE(UiDriver::Click(Find("RewardsButton")));
    // The count is taken after the second opening, when a panel that built its rows each time
    // would hold 14.
    Frames(1);
    EXPECT_EQ(Popup()->RewardRows().size(), 7u);
}
