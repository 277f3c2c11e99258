#pragma once
// One kind of unit in the run's army: its upgrade levels (extra units, power, health, attack
// speed), the health fraction of each of its living units, and how many of it were lost for good.

#include <array>
#include <cstdint>

#include "economy/BigAmount.h"
#include "economy/OrderedMap.h"
#include "economy/UpgradeType.h"

class UnitModel {
public:
    static constexpr int UPGRADE_TYPE_COUNT = 4;

    UnitModel() = default;
    explicit UnitModel(int unitId) : UnitId(unitId) {}

    int UnitId = 0;
    /// Indexed by UpgradeType: extra units bought beyond the first, then the three upgrade levels.
    std::array<int, UPGRADE_TYPE_COUNT> UpgradeLevels{};
    /// Health fraction (0 to 1) of each tracked living unit, keyed by its character id.
    OrderedMap<std::int64_t, BigAmount> UnitHPs;
    /// Units of this kind lost for good in this run.
    int DeadCount = 0;

    int GetUpgradeLevel(UpgradeType upgradeType) const;
    /// UpgradeLevels[Unit] - DeadCount + 1.
    int LivingCount() const;

    bool operator==(const UnitModel&) const = default;
};
