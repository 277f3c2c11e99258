#pragma once
// How a unit kind fights: walking up to its target, shooting from range, or standing still.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class CharacterType {
    Melee = 0,
    Ranged = 1,
    Static = 2,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* CharacterTypeName(CharacterType value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseCharacterType(std::string_view text, CharacterType& out);
