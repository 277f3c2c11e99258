#pragma once
// The player unit kinds' portraits: the images the catalogue names in each kind's `Sprite`, drawn
// by the game's own painters and registered with the engine's icon painter under that name. The
// catalogue binds them to unit ids when it loads, so a screen that knows only an id finds its picture.

#include <string>
#include <vector>

#include "platform/ui/IconKind.h"

struct UnitData;

/// The portrait registered for a `Sprite` name ("Units/Warrior"); None when none is drawn for it.
IconKind UnitPortrait(const std::string& sprite);
/// The portrait of a unit id in the last catalogue loaded; None for an id without one.
IconKind UnitIcon(int unitId);

namespace UnitPortraits {
/// Binds each unit id of `units` to the portrait of its `Sprite` (the catalogue calls it on load).
void Bind(const std::vector<UnitData>& units);
}  // namespace UnitPortraits
