/*
 * Converts UnitType to its name and back by a linear search of one shared table, so both
 * directions agree as long as each value has one row.
 */
#include "economy/UnitType.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<UnitType, const char*>, 2> NAMES{{
    {UnitType::Player, "Player"},
    {UnitType::Enemy, "Enemy"},
}};
}  // namespace

const char* UnitTypeName(UnitType value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseUnitType(std::string_view text, UnitType& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
