/*
 * Converts weekdays to names and back by searching one shared table, so both directions agree.
 */
#include "economy/DayOfWeek.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<DayOfWeek, const char*>, 7> NAMES{{
    {DayOfWeek::Sunday, "Sunday"},
    {DayOfWeek::Monday, "Monday"},
    {DayOfWeek::Tuesday, "Tuesday"},
    {DayOfWeek::Wednesday, "Wednesday"},
    {DayOfWeek::Thursday, "Thursday"},
    {DayOfWeek::Friday, "Friday"},
    {DayOfWeek::Saturday, "Saturday"},
}};
}  // namespace

const char* DayOfWeekName(DayOfWeek value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

// Only the full English names match: "Monday" parses, while "monday" and "Mon" return false and
// leave the caller's value alone.
bool TryParseDayOfWeek(std::string_view text, DayOfWeek& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
