/*
 * Converts polynomial options to names and back by scanning one shared table, so a new option
 * needs a row there or it gets an empty name and cannot be parsed.
 */
#include "economy/PolynomialOption.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<PolynomialOption, const char*>, 2> NAMES{{
    {PolynomialOption::BaseLevel, "BaseLevel"},
    {PolynomialOption::BaseLevelSumLevel, "BaseLevelSumLevel"},
}};
}  // namespace

const char* PolynomialOptionName(PolynomialOption value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParsePolynomialOption(std::string_view text, PolynomialOption& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
