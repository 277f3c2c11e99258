/*
 * Checks the calendar arithmetic on fixed dates, without a scene or a user profile. Most tests
 * build an event from a list of weekdays and a calendar from an explicit local time, then compare
 * the occurrence id, the open state and the remaining time. An occurrence is a run of consecutive
 * open days named after the day it starts, which is why ids stay the same within a run. The time
 * zone test instead lets the calendar read the wall clock, whose zone is shared static state set
 * by the fixture.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "economy/EventData.h"
#include "live/EventCalendar.h"
#include "platform/time/WallClock.h"

// The events' calendar on any day: which events are open, their occurrence ids across week, month
// and year ends, and the time left on their cards.
class EventCalendarTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WallClock::SetTimeZone("UTC");
    }
    void TearDown() override {
        WallClock::SetTimeZone("");
        EngineTest::TearDown();
    }
    // Types other than Boss get the dungeon's title. The day list is taken by value and moved into
    // the result.
    static EventData Event(EventTypeEnum type, std::vector<DayOfWeek> days) {
        EventData data;
        data.EventType = type;
        data.Title = type == EventTypeEnum::Boss ? "Boss Rush" : "Dungeon";
        data.EventDays = std::move(days);
        return data;
    }
    // Noon is the default because it lies far from both midnights. Tests about the edge of a day
    // pass their own hour and minute.
    static EventCalendar On(int y, int mo, int d, int h = 12, int mi = 0) {
        return EventCalendar(LocalDateTime{y, mo, d, h, mi, 0});
    }
};

TEST_F(EventCalendarTest, AWeekendEventKeepsTheIdOfItsSaturday) {
    const EventData boss = Event(EventTypeEnum::Boss, {DayOfWeek::Saturday, DayOfWeek::Sunday});
    const EventData dungeon = Event(EventTypeEnum::Dungeon, {DayOfWeek::Saturday, DayOfWeek::Sunday});
    // Saturday the 14th and Sunday the 15th of November 2026.
    EXPECT_EQ(On(2026, 11, 14).GetEventId(boss), "14_EventBoss");
    // The last minute of Sunday still belongs to the run that began on Saturday.
    EXPECT_EQ(On(2026, 11, 15, 23, 59).GetEventId(boss), "14_EventBoss");
    EXPECT_EQ(On(2026, 11, 15).GetEventId(dungeon), "14_EventDungeon");
    EXPECT_EQ(On(2026, 11, 21).GetEventId(boss), "21_EventBoss") << "the next weekend is a new occurrence";
    // Across a month's and a year's end.
    EXPECT_EQ(On(2026, 11, 1).GetEventId(boss), "31_EventBoss");
    // These dates are Sundays, so the id comes from the day before. For 1 November that is 31
    // October, which shows that the start is found by real dates and not by subtracting from the
    // day of the month.
    EXPECT_EQ(On(2028, 1, 2).GetEventId(boss), "1_EventBoss");
    EXPECT_EQ(On(2027, 1, 3).GetEventId(boss), "2_EventBoss");
}

TEST_F(EventCalendarTest, AnOccurrenceMayRunOverTheWeeksEnd) {
    // Saturday, Sunday and Monday: the Monday belongs to the weekend before it.
    const EventData event =
        Event(EventTypeEnum::Dungeon, {DayOfWeek::Saturday, DayOfWeek::Sunday, DayOfWeek::Monday});
    // 28 December 2026 is a Monday. Walking back over open days passes Sunday the 27th and stops
    // at Saturday the 26th, as Friday is closed.
    EXPECT_EQ(On(2026, 12, 28).GetEventId(event), "26_EventDungeon");
    EXPECT_EQ(On(2026, 12, 28, 20, 0).GetRemainingTimeText(event), "Event ends in 3h 59min");
    EXPECT_EQ(On(2026, 12, 26, 0, 0).GetRemainingTimeText(event), "Event ends in 2d 23h 59min");
}

TEST_F(EventCalendarTest, ADayWithoutTheEventHasNoIdAndSaysSo) {
    const EventData boss =
        Event(EventTypeEnum::Boss, {DayOfWeek::Friday, DayOfWeek::Saturday, DayOfWeek::Sunday});
    // 21 December 2026 is a Monday, outside the boss's days.
    const EventCalendar monday = On(2026, 12, 21);
    // Emptied first so that the error found below must come from this test's own calls.
    Log::ClearCaptured();
    EXPECT_FALSE(monday.IsActiveToday(boss));
    // Asking for an id on a closed day returns an empty string and logs an error, while the start
    // day is reported as an empty optional.
    EXPECT_EQ(monday.GetEventId(boss), "");
    EXPECT_TRUE(Log::WasCaptured(EventCalendar::NOT_EVENT_DAY_ERROR));
    EXPECT_FALSE(monday.OccurrenceStartDay(boss).has_value());
    EXPECT_EQ(monday.GetRemainingTimeText(boss), "Event is not active today.");
}

TEST_F(EventCalendarTest, TimeLeftCountsToTheLastInstantOfTheLastDay) {
    const EventData weekend = Event(EventTypeEnum::Dungeon, {DayOfWeek::Saturday, DayOfWeek::Sunday});
    const EventData boss =
        Event(EventTypeEnum::Boss, {DayOfWeek::Friday, DayOfWeek::Saturday, DayOfWeek::Sunday});
    const EventData always = Event(
        EventTypeEnum::Boss, {DayOfWeek::Sunday, DayOfWeek::Monday, DayOfWeek::Tuesday, DayOfWeek::Wednesday,
                              DayOfWeek::Thursday, DayOfWeek::Friday, DayOfWeek::Saturday});
    // Data points at the events declared above, so they have to outlive the table.
    struct Case {
        const EventData* Data;
        EventCalendar Calendar;
        const char* Text;
    };
    // The end is 23:59:59 of the last open day, and leftover seconds are dropped. From 21:30 on
    // Sunday 2h 29min 59s remain, shown as 2h 29min, and at 23:59 the 59 seconds left show as
    // 0min. A unit of zero is left out, so Saturday 23:00 reads 1d 59min without hours. An event
    // open on all seven days has no last day and gets a fixed text.
    const Case cases[] = {
        {&weekend, On(2026, 12, 27, 21, 30), "Event ends in 2h 29min"},  // Sunday 21:30
        {&weekend, On(2026, 12, 27, 23, 59), "Event ends in 0min"},
        {&weekend, On(2026, 12, 26, 0, 0), "Event ends in 1d 23h 59min"},
        {&weekend, On(2026, 12, 26, 23, 0), "Event ends in 1d 59min"},
        {&boss, On(2026, 12, 25, 20, 0), "Event ends in 2d 3h 59min"},  // Friday 20:00
        {&always, On(2026, 12, 25, 20, 0), EventCalendar::ALWAYS_OPEN_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Calendar.GetRemainingTimeText(*c.Data), c.Text);
    }
    // The count in seconds keeps what the text drops: 7200 + 1740 + 59 = 8999.
    EXPECT_EQ(On(2026, 12, 27, 21, 30).SecondsLeft(weekend), 2 * 3600 + 29 * 60 + 59);
}

TEST_F(EventCalendarTest, EveryDayOfTheWeekOpensTheEventsOfThatDay) {
    // The game's schedule: the boss Friday to Sunday, the dungeon Tuesday to Thursday.
    const EventData boss =
        Event(EventTypeEnum::Boss, {DayOfWeek::Friday, DayOfWeek::Saturday, DayOfWeek::Sunday});
    const EventData dungeon =
        Event(EventTypeEnum::Dungeon, {DayOfWeek::Tuesday, DayOfWeek::Wednesday, DayOfWeek::Thursday});
    // 2026-12-20 is a Sunday.
    const bool bossOpen[] = {true, false, false, false, false, true, true};
    // Both tables are indexed by weekday with Sunday as 0, the same numbering the loop checks
    // against the calendar.
    const bool dungeonOpen[] = {false, false, true, true, true, false, false};
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(d);
        // Midnight is the first instant of a day, so an event has to be open from there on.
        const EventCalendar day = On(2026, 12, 20 + d, 0, 0);
        // If the weekday did not match the index, the two table lookups would compare the wrong
        // days, so the test stops here.
        ASSERT_EQ(day.Now().DayOfWeek(), d);
        EXPECT_EQ(day.IsActiveToday(boss), bossOpen[d]);
        EXPECT_EQ(day.IsActiveToday(dungeon), dungeonOpen[d]);
    }
    // Thursday the 24th belongs to the run that began on Tuesday the 22nd.
    EXPECT_EQ(On(2026, 12, 24).GetEventId(dungeon), "22_EventDungeon");
}

TEST_F(EventCalendarTest, TheDeviceTimeZoneDecidesTheDay) {
    const EventData boss = Event(EventTypeEnum::Boss, {DayOfWeek::Friday});
    // Thursday 2026-12-24 20:00 UTC is already Friday in Tokyo.
    WallClock::SetUtcNow(LocalDateTime{2026, 12, 24, 20, 0, 0}.DayNumber() * 86400 + 20 * 3600);
    // A calendar made without arguments takes its time from the wall clock, so a new one is built
    // after the zone changes.
    EXPECT_FALSE(EventCalendar().IsActiveToday(boss));
    // Tokyo is nine hours ahead of UTC, which makes it 05:00 on Friday the 25th. From there to
    // 23:59:59 is 18h 59min 59s.
    ASSERT_TRUE(WallClock::SetTimeZone("Asia/Tokyo"));
    EXPECT_TRUE(EventCalendar().IsActiveToday(boss));
    EXPECT_EQ(EventCalendar().GetEventId(boss), "25_EventBoss");
    EXPECT_EQ(EventCalendar().GetRemainingTimeText(boss), "Event ends in 18h 59min");
}

TEST_F(EventCalendarTest, OccurrenceIdsReadBack) {
    int day = 0;
    std::string name;
    EXPECT_TRUE(EventCalendar::ParseEventId("14_EventBoss", day, name));
    EXPECT_EQ(day, 14);
    EXPECT_EQ(name, "Boss");
    // An id needs a day from 1 to 31, an underscore, the word Event and a name after it. The
    // entries break these rules in turn: no day, a day out of range, a letter in the day, no name,
    // no underscore and no Event.
    for (const char* bad : {"", "_EventBoss", "0_EventBoss", "32_EventBoss", "123_EventBoss", "x4_EventBoss",
                            "14_Event", "14EventBoss", "14_Boss"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(EventCalendar::ParseEventId(bad, day, name));
    }
}
