/*
 * Picks portraits through an explicit switch, so a negative or unlisted id yields None and enum
 * order does not matter.
 */
#include "platform/ui/IconKind.h"

IconKind UnitIcon(int unitId) {
    switch (unitId) {
        case 0:
            return IconKind::Warrior;
        case 1:
            return IconKind::Archer;
        case 2:
            return IconKind::Blade;
        case 3:
            return IconKind::Wizard;
        case 4:
            return IconKind::Healer;
        default:
            return IconKind::None;
    }
}
