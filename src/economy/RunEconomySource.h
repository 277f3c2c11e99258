#pragma once
// What the economy reads from the run in progress: the army's upgrade levels and joining order and the
// level number. The run's world implements it; in the menu there is none.

#include "economy/UpgradeType.h"

class RunEconomySource {
public:
    virtual ~RunEconomySource() = default;

    /// The kind's level for `upgradeType` (extra units bought for Unit); 0 when the kind is not in the army.
    virtual int GetUpgradeLevel(int unitId, UpgradeType upgradeType) const = 0;
    /// The kind's index in the army's joining order, -1 when it has not joined.
    virtual int GetUnitOrder(int unitId) const = 0;
    /// The run's current level number, from 1.
    virtual int GetLevel() const = 0;
};
