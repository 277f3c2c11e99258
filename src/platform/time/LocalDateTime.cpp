/*
 * Turns calendar dates into a single running day count and back, and reads and writes them as
 * text. The day number is the common form: the weekday comes from it, and FromDayNumber rebuilds
 * the fields from it plus a second of the day. Parse checks the layout, then the digits, then the
 * year range, and last the calendar itself through IsValid. DayNumber and ToString take the fields
 * as they are and check nothing.
 */
#include "platform/time/LocalDateTime.h"

#include <cstdio>

namespace {
// Days from 1970-01-01 to a proleptic Gregorian date, and back (the era arithmetic of the
// well-known public-domain "days from civil" algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its very end.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first: year -1 becomes -400 /
    // 400 = era -1, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before each month: 0, 31, 61, 92 and
    // so on.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365. The last term matters on the
    // final day of an era: doe 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Takes exactly `count` digits, with no sign or space, and leaves `out` untouched on failure.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}
}  // namespace

int LocalDateTime::DaysInMonth(int year, int month) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table; 0 days means that no day of such a month
    // is valid.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

bool LocalDateTime::IsValid() const {
    return Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) && Hour >= 0 &&
           Hour < 24 && Minute >= 0 && Minute < 60 && Second >= 0 && Second < 60;
}

std::int64_t LocalDateTime::DayNumber() const {
    return DaysFromCivil(Year, Month, Day);
}

int LocalDateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday.
    const std::int64_t weekday = (DayNumber() + 4) % 7;
    // The remainder is negative for dates well before 1970: day -5 gives -1, which becomes 6, a
    // Saturday.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

LocalDateTime LocalDateTime::FromDayNumber(std::int64_t dayNumber, int secondOfDay) {
    LocalDateTime out;
    CivilFromDays(dayNumber, out.Year, out.Month, out.Day);
    out.Hour = secondOfDay / 3600;
    out.Minute = secondOfDay / 60 % 60;
    out.Second = secondOfDay % 60;
    return out;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<LocalDateTime> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string expected = "expected YYYY-MM-DDTHH:MM (or YYYY-MM-DDTHH:MM:SS), local time";
    LocalDateTime out;
    // The length is tested first, so the fixed positions after it are in bounds; position 16 is
    // read just for the 19-character form.
    if ((text.size() != 16 && text.size() != 19) || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || (text.size() == 19 && text[16] != ':'))
        return refuse(expected);
    if (!ReadDigits(text, 0, 4, out.Year) || !ReadDigits(text, 5, 2, out.Month) ||
        !ReadDigits(text, 8, 2, out.Day) || !ReadDigits(text, 11, 2, out.Hour) ||
        !ReadDigits(text, 14, 2, out.Minute) || (text.size() == 19 && !ReadDigits(text, 17, 2, out.Second)))
        return refuse(expected);
    if (out.Year < 1971 || out.Year > 2037) return refuse("the year must be between 1971 and 2037");
    // Digits alone still allow month 13 or February 30, so the calendar check comes after all
    // fields are read. Without seconds in the text, Second keeps its default 0.
    if (!out.IsValid()) return refuse("there is no such date or time");
    return out;
}

std::string LocalDateTime::ToString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", Year, Month, Day, Hour, Minute,
                  Second);
    return buffer;
}
