#pragma once
// Days of the week as the local calendar counts them (Sunday first, as LocalDateTime::DayOfWeek).
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class DayOfWeek {
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* DayOfWeekName(DayOfWeek value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseDayOfWeek(std::string_view text, DayOfWeek& out);
