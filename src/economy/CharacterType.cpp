/*
 * Converts character types to names and back by searching one shared table, so both directions
 * agree.
 */
#include "economy/CharacterType.h"

#include <array>
#include <utility>

namespace {
// A new type needs a row here and a larger array size; without a row it has no name and cannot be
// parsed.
constexpr std::array<std::pair<CharacterType, const char*>, 3> NAMES{{
    {CharacterType::Melee, "Melee"},
    {CharacterType::Ranged, "Ranged"},
    {CharacterType::Static, "Static"},
}};
}  // namespace

const char* CharacterTypeName(CharacterType value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseCharacterType(std::string_view text, CharacterType& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
