#pragma once
// How rare a card is; shown on the reveal popup by its value name.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class CardRarity {
    Common = 0,
    Rare = 1,
    Epic = 2,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* CardRarityName(CardRarity value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseCardRarity(std::string_view text, CardRarity& out);
