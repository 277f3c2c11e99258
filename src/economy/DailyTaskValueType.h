#pragma once
// Whether a daily task's target is drawn as a whole number or as a real number.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class DailyTaskValueType {
    IntegerType = 0,
    BigAmountType = 1,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* DailyTaskValueTypeName(DailyTaskValueType value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseDailyTaskValueType(std::string_view text, DailyTaskValueType& out);
