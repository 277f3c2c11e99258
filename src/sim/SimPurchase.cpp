/*
 * Translates between the bot's purchase paths and the run-state upgrade types, and names the paths
 * for printing. The two translations are not full inverses: NewKind and ExtraUnit both become
 * Unit, and Unit comes back as ExtraUnit.
 */
#include "sim/SimPurchase.h"

UpgradeType SimPurchase::UpgradeOf(Path path) {
    switch (path) {
        case Path::Power:
            return UpgradeType::Power;
        case Path::Health:
            return UpgradeType::Health;
        case Path::AttackSpeed:
            return UpgradeType::AttackSpeed;
        default:
            return UpgradeType::Unit;
    }
}

SimPurchase::Path SimPurchase::PathOf(UpgradeType type) {
    switch (type) {
        case UpgradeType::Power:
            return Path::Power;
        case UpgradeType::Health:
            return Path::Health;
        case UpgradeType::AttackSpeed:
            return Path::AttackSpeed;
        // Unit, like any type not listed above, counts as an extra unit.
        default:
            return Path::ExtraUnit;
    }
}

const char* SimPurchase::PathName(Path path) {
    switch (path) {
        case Path::NewKind:
            return "new kind";
        case Path::ExtraUnit:
            return "extra unit";
        case Path::Power:
            return "power";
        case Path::Health:
            return "health";
        case Path::AttackSpeed:
            return "attack speed";
    }
    // Reached only with a value outside the enum; without a default, compilers can warn about an
    // unhandled path.
    return "";
}
