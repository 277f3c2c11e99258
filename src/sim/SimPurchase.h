#pragma once
// One purchase the battle's buttons offer at a moment of a run, as the simulator's bot sees it:
// which path it takes, for which unit kind, its gold price and the level it raises.

#include <string>

#include "economy/BigAmount.h"
#include "economy/UpgradeType.h"

struct SimPurchase {
    /// The purchase paths of the battle's army panel.
    enum class Path { NewKind, ExtraUnit, Power, Health, AttackSpeed };

    Path Kind = Path::ExtraUnit;
    /// The kind upgraded; for NewKind the kind the unlock offer is taken for (-1 before the draw).
    int UnitId = 0;
    BigAmount Cost;
    /// The upgrade's level before the purchase (the number of kinds owned, for NewKind).
    int Level = 0;

    /// The run-state upgrade a path buys (NewKind has none and gives Unit).
    static UpgradeType UpgradeOf(Path path);
    static Path PathOf(UpgradeType type);
    static const char* PathName(Path path);
};
