#pragma once
// The workshop tab a group of upgrades belongs to.
// Names convert both ways so that data files and stored records can use them.

#include <string_view>

enum class WorkshopCategory {
    Attack = 0,
    Defense = 1,
    Utility = 2,
};

/// The value's name as data files and stored records write it; "" for a value outside the enum.
const char* WorkshopCategoryName(WorkshopCategory value);
/// Parses a value name (exact, case-sensitive); false and `out` unchanged when none matches.
bool TryParseWorkshopCategory(std::string_view text, WorkshopCategory& out);
