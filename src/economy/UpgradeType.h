#pragma once
// What a run purchase buys for a unit kind, and the index of the kind's four upgrade levels in the
// run state.

#include <string_view>

enum class UpgradeType { Unit = 0, Power = 1, Health = 2, AttackSpeed = 3 };

/// The value's name; "" for a value outside the enum.
const char* UpgradeTypeName(UpgradeType value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseUpgradeType(std::string_view text, UpgradeType& out);
