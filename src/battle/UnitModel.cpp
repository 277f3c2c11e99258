#include "battle/UnitModel.h"

#include <algorithm>
#include <cstdint>

int UnitModel::GetUpgradeLevel(UpgradeType upgradeType) const {
    const int index = static_cast<int>(upgradeType);
    return index >= 0 && index < UPGRADE_TYPE_COUNT ? UpgradeLevels[index] : 0;
}

int UnitModel::LivingCount() const {
    // Widened and clamped: a stored run read back may hold any 32-bit counts.
    const std::int64_t living =
        static_cast<std::int64_t>(UpgradeLevels[static_cast<int>(UpgradeType::Unit)]) - DeadCount + 1;
    return static_cast<int>(std::clamp<std::int64_t>(living, INT32_MIN, INT32_MAX));
}
