#include "battle/UnitModel.h"

int UnitModel::GetUpgradeLevel(UpgradeType upgradeType) const {
    const int index = static_cast<int>(upgradeType);
    return index >= 0 && index < UPGRADE_TYPE_COUNT ? UpgradeLevels[index] : 0;
}

int UnitModel::LivingCount() const {
    return UpgradeLevels[static_cast<int>(UpgradeType::Unit)] - DeadCount + 1;
}
