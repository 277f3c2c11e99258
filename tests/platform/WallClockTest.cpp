/*
 * Checks LocalDateTime as plain calendar arithmetic and WallClock as the static clock built on it.
 * A test picks a zone, sets a moment in local time or UTC, and reads it back through LocalNow,
 * UtcNow, ToUtc and ToLocal. The zone and the moment are shared static state, so tests that depend
 * on a zone select it themselves before they convert.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"

// The one wall clock: the calendar arithmetic, the settable moment and the time zones.
class WallClockTest : public EngineTest {
protected:
    // The zone is static and would otherwise carry over into the next test, so it is set again
    // before the engine is torn down.
    void TearDown() override {
        WallClock::SetTimeZone("");
        EngineTest::TearDown();
    }
    static LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return LocalDateTime{y, mo, d, h, mi, s};
    }
};

TEST_F(WallClockTest, ParsesLocalTimesAndRefusesEverythingElse) {
    struct Case {
        const char* Text;
        bool Ok;
        LocalDateTime Expected;
    };
    // Seconds may be left out and a space may replace the T, but hours need two digits and a zone
    // suffix is refused. 2028 is a leap year and 2026 is not. Years are bounded on both sides:
    // 1969 is too early and 2040 too late.
    const Case cases[] = {
        {"2026-12-25T21:30", true, At(2026, 12, 25, 21, 30)},
        {"2026-12-25T21:30:15", true, At(2026, 12, 25, 21, 30, 15)},
        {"2028-02-29 00:00", true, At(2028, 2, 29)},
        {"2026-02-29T10:00", false, {}},
        {"2026-13-01T10:00", false, {}},
        {"2026-12-25T24:00", false, {}},
        {"2026-12-25", false, {}},
        {"2026-12-25T9:30", false, {}},
        {"2026-12-25T21:30Z", false, {}},
        {"1969-12-31T23:59", false, {}},
        {"2040-01-01T00:00", false, {}},
        {"", false, {}},
        {"tomorrow", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string why;
        const auto parsed = LocalDateTime::Parse(c.Text, &why);
        EXPECT_EQ(parsed.has_value(), c.Ok);
        // A failed EXPECT does not stop the test, so an empty result must be kept from the
        // dereference.
        if (c.Ok && parsed) {
            EXPECT_EQ(*parsed, c.Expected);
        }
        if (!c.Ok) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST_F(WallClockTest, DayNumbersAndWeekdaysFollowTheCalendar) {
    // Day 0 is a Thursday and Sunday counts as 0, so the weekday of day n is (n + 4) mod 7:
    // 2026-12-25 is day 20812, and 20816 mod 7 = 5.
    EXPECT_EQ(At(1970, 1, 1).DayNumber(), 0);
    EXPECT_EQ(At(1970, 1, 1).DayOfWeek(), 4);    // Thursday
    EXPECT_EQ(At(2026, 12, 25).DayOfWeek(), 5);  // Friday
    EXPECT_EQ(At(2026, 12, 27).DayOfWeek(), 0);  // Sunday
    EXPECT_EQ(At(2028, 2, 29).DayOfWeek(), 2);   // Tuesday
    EXPECT_EQ(At(2027, 1, 1).DayNumber() - At(2026, 12, 31).DayNumber(), 1);
    EXPECT_EQ(At(2028, 3, 1).DayNumber() - At(2028, 2, 28).DayNumber(), 2);
    // Day -1 is 1969-12-31, which needs division that rounds down rather than towards zero. 3661
    // seconds is 01:01:01.
    for (std::int64_t day : {0LL, 20811LL, 21000LL, -1LL}) {
        const LocalDateTime d = LocalDateTime::FromDayNumber(day, 3661);
        EXPECT_EQ(d.DayNumber(), day);
        EXPECT_EQ(d.SecondOfDay(), 3661);
    }
}

TEST_F(WallClockTest, ASetMomentRunsOnWithTheEngineClock) {
    // The zone comes first, because a local time names a moment only within a zone.
    ASSERT_TRUE(WallClock::SetTimeZone("UTC"));
    ASSERT_TRUE(WallClock::SetLocalNow(At(2026, 12, 25, 21, 30)));
    EXPECT_TRUE(WallClock::IsSet());
    EXPECT_EQ(WallClock::LocalNow(), At(2026, 12, 25, 21, 30));
    Seconds(90.0f);
    EXPECT_EQ(WallClock::LocalNow(), At(2026, 12, 25, 21, 31, 30));
    // Back to the moment as set when the engine starts again.
    Engine::Reset();
    EXPECT_EQ(WallClock::LocalNow(), At(2026, 12, 25, 21, 30));
}

TEST_F(WallClockTest, FixedOffsetsShiftTheLocalDate) {
    // 22:30 is second 81000 of the day, added to the whole days since 1970 in seconds.
    WallClock::SetUtcNow(At(2026, 12, 25, 22, 30).DayNumber() * 86400 +
                         At(2026, 12, 25, 22, 30).SecondOfDay());
    struct Case {
        const char* Zone;
        LocalDateTime Local;
    };
    // 22:30 plus 5:30 is 28:00, so 04:00 the next day; plus 14 hours is 36:30, so 12:30 the next
    // day.
    const Case cases[] = {
        {"UTC", At(2026, 12, 25, 22, 30)},
        {"+05:30", At(2026, 12, 26, 4, 0)},
        {"UTC-08:00", At(2026, 12, 25, 14, 30)},
        {"+14", At(2026, 12, 26, 12, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zone);
        ASSERT_TRUE(WallClock::SetTimeZone(c.Zone));
        EXPECT_EQ(WallClock::LocalNow(), c.Local);
        // Changing the zone must shift the local reading and leave the moment itself where it was.
        EXPECT_EQ(WallClock::ToUtc(c.Local), WallClock::UtcNow());
    }
}

TEST_F(WallClockTest, ZoneNamesFollowSummerTime) {
    ASSERT_TRUE(WallClock::SetTimeZone("Europe/Berlin"));
    // Winter +1, summer +2.
    EXPECT_EQ(WallClock::ToUtc(At(2026, 1, 15, 12, 0)),
              WallClock::ToUtc(At(2026, 1, 15, 11, 0)).value() + 3600);
    // Noon in Berlin in July is 10:00 UTC, two hours or 7200 seconds apart.
    const std::int64_t july = *WallClock::ToUtc(At(2026, 7, 1, 12, 0));
    EXPECT_EQ(WallClock::UtcOffset(july), 7200);
    // The hour skipped in March does not exist; the hour repeated in October is its first pass.
    EXPECT_FALSE(WallClock::ToUtc(At(2026, 3, 29, 2, 30)).has_value());
    std::string why;
    EXPECT_FALSE(WallClock::SetLocalNow(At(2026, 3, 29, 2, 30), &why));
    EXPECT_NE(why.find("does not exist"), std::string::npos);
    // The first 02:30 is still at +2, so 00:30 UTC. One hour later, 01:30 UTC at +1 reads 02:30
    // again.
    const std::int64_t repeated = *WallClock::ToUtc(At(2026, 10, 25, 2, 30));
    EXPECT_EQ(WallClock::UtcOffset(repeated), 7200);
    EXPECT_EQ(WallClock::ToLocal(repeated + 3600), At(2026, 10, 25, 2, 30));
}

TEST_F(WallClockTest, RefusesZonesThatAreNotZones) {
    // Covers names shaped like file paths, a well-formed name of no known zone, and offsets out of
    // range: +14 is accepted elsewhere and +15 is not, and minutes stop below 60.
    for (const char* zone : {"../../etc/passwd", "/etc/localtime", "Europe/../../etc", "Mars/Olympus",
                             "Europe/", "+15:00", "+05:61", "UTC+", "Europe Berlin", "a\\b"}) {
        SCOPED_TRACE(zone);
        std::string why;
        EXPECT_FALSE(WallClock::IsValidTimeZone(zone, &why));
        EXPECT_FALSE(WallClock::SetTimeZone(zone));
        EXPECT_FALSE(why.empty());
    }
    ASSERT_TRUE(WallClock::SetTimeZone("Asia/Tokyo"));
    EXPECT_FALSE(WallClock::SetTimeZone("nowhere"));
    EXPECT_EQ(WallClock::TimeZone(), "Asia/Tokyo") << "a refused zone leaves the one in use";
}
