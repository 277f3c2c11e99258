#pragma once
// The table of every unit kind and every unit template the game builds (see UnitKinds.cpp).

#include <string>

#include "combat/UnitKind.h"

struct UnitData;

namespace UnitKinds {
/// How the template of `data` is built: its own line in the table, or, for a template name the
/// table does not know, a kind chosen by its character type so it still fights.
UnitTemplate TemplateFor(const UnitData& data);
/// The kind called `name` ("Warrior", "Healer", ...); null when there is none.
const UnitKind* Find(const std::string& name);
}  // namespace UnitKinds
