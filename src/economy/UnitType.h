#pragma once
// Which side a character fights for.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class UnitType {
    Player = 0,
    Enemy = 1,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* UnitTypeName(UnitType value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseUnitType(std::string_view text, UnitType& out);
