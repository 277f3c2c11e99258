#pragma once
// The two timed events a player can join with tickets.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class EventTypeEnum {
    Boss = 0,
    Dungeon = 1,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* EventTypeEnumName(EventTypeEnum value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseEventTypeEnum(std::string_view text, EventTypeEnum& out);
