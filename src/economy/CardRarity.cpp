/*
 * Converts rarities to names and back by searching one shared table, so both directions agree.
 */
#include "economy/CardRarity.h"

#include <array>
#include <utility>

namespace {
// A new rarity needs a row here and a larger array size; without a row its name comes back empty.
constexpr std::array<std::pair<CardRarity, const char*>, 3> NAMES{{
    {CardRarity::Common, "Common"},
    {CardRarity::Rare, "Rare"},
    {CardRarity::Epic, "Epic"},
}};
}  // namespace

const char* CardRarityName(CardRarity value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseCardRarity(std::string_view text, CardRarity& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
