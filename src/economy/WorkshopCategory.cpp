/*
 * Converts workshop categories to names and back through one shared table, so both directions
 * agree.
 */
#include "economy/WorkshopCategory.h"

#include <array>
#include <utility>

namespace {
// A new category needs an entry here and a larger array size; otherwise its name is "" and it
// cannot be parsed.
constexpr std::array<std::pair<WorkshopCategory, const char*>, 3> NAMES{{
    {WorkshopCategory::Attack, "Attack"},
    {WorkshopCategory::Defense, "Defense"},
    {WorkshopCategory::Utility, "Utility"},
}};
}  // namespace

const char* WorkshopCategoryName(WorkshopCategory value) {
    for (const auto& [v, n] : NAMES)
        if (v == value) return n;
    return "";
}

bool TryParseWorkshopCategory(std::string_view text, WorkshopCategory& out) {
    for (const auto& [v, n] : NAMES)
        if (text == n) {
            out = v;
            return true;
        }
    return false;
}
