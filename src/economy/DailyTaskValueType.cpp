/*
 * Converts the value types to names and back by searching one shared table, so both directions
 * agree.
 */
#include "economy/DailyTaskValueType.h"

#include <array>
#include <utility>

namespace {
// A new value type needs a row here and a larger array size; without a row its name comes back
// empty.
constexpr std::array<std::pair<DailyTaskValueType, const char*>, 2> NAMES{{
    {DailyTaskValueType::IntegerType, "IntegerType"},
    {DailyTaskValueType::BigAmountType, "BigAmountType"},
}};
}  // namespace

const char* DailyTaskValueTypeName(DailyTaskValueType value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseDailyTaskValueType(std::string_view text, DailyTaskValueType& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
