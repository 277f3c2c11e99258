#pragma once
// Which form of the growth curve a polynomial record uses.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class PolynomialOption {
    BaseLevel = 0,
    BaseLevelSumLevel = 1,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* PolynomialOptionName(PolynomialOption value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParsePolynomialOption(std::string_view text, PolynomialOption& out);
