/*
 * Converts event types to and from their names through one shared table, so both directions agree;
 * a new enumerator needs a row and a larger array size.
 */
#include "economy/EventTypeEnum.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<EventTypeEnum, const char*>, 2> NAMES{{
    {EventTypeEnum::Boss, "Boss"},
    {EventTypeEnum::Dungeon, "Dungeon"},
}};
}  // namespace

const char* EventTypeEnumName(EventTypeEnum value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseEventTypeEnum(std::string_view text, EventTypeEnum& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
