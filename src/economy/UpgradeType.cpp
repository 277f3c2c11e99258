/*
 * Converts UpgradeType to its name and back through one shared table, searched from the top.
 */
#include "economy/UpgradeType.h"

#include <array>
#include <utility>

namespace {
// The count must equal the rows: a spare element would hold a null name, which the parser would
// then compare with.
constexpr std::array<std::pair<UpgradeType, const char*>, 4> NAMES{{
    {UpgradeType::Unit, "Unit"},
    {UpgradeType::Power, "Power"},
    {UpgradeType::Health, "Health"},
    {UpgradeType::AttackSpeed, "AttackSpeed"},
}};
}  // namespace

const char* UpgradeTypeName(UpgradeType value) {
    for (const auto& [v, name] : NAMES)
        if (v == value) return name;
    return "";
}

bool TryParseUpgradeType(std::string_view text, UpgradeType& out) {
    for (const auto& [v, name] : NAMES)
        if (text == name) {
            out = v;
            return true;
        }
    return false;
}
