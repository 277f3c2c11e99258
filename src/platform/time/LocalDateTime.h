#pragma once
// A date and time on a wall calendar, with no time zone attached: what the device shows. Dates are
// counted as day numbers (days since 1970-01-01 of the same calendar) so that stepping a day back or
// forward and comparing dates never meets a month's or a year's end.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct LocalDateTime {
    int Year = 1970;
    /// 1 to 12.
    int Month = 1;
    /// 1 to the month's length.
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    /// Day of the week of the date: 0 Sunday ... 6 Saturday.
    int DayOfWeek() const;
    /// Days from 1970-01-01 to this date (negative before it).
    std::int64_t DayNumber() const;
    /// Seconds since midnight.
    int SecondOfDay() const { return Hour * 3600 + Minute * 60 + Second; }
    /// The date `dayNumber` days after 1970-01-01, at `secondOfDay` (0 to 86399).
    static LocalDateTime FromDayNumber(std::int64_t dayNumber, int secondOfDay = 0);
    /// Whether every field is inside its range (the day inside its month, leap years counted).
    bool IsValid() const;
    static int DaysInMonth(int year, int month);

    /// Reads "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the "T"); nullopt with
    /// the reason in `error` for any other text or a date that does not exist (2026-02-30).
    static std::optional<LocalDateTime> Parse(std::string_view text, std::string* error = nullptr);
    /// "YYYY-MM-DDTHH:MM:SS".
    std::string ToString() const;

    bool operator==(const LocalDateTime&) const = default;
};
