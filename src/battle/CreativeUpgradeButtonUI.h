#pragma once
// The capture panel's upgrade button: raises one upgrade type of every kind in the army at a
// fixed price ("Damage", "Health" or "Atk Speed").

#include "battle/CreativeUnitButtonUI.h"
#include "economy/UpgradeType.h"

class CreativeUpgradeButtonUI : public CreativeUnitButtonUI {
public:
    using CreativeUnitButtonUI::CreativeUnitButtonUI;

    static CreativeUpgradeButtonUI* Create(Transform* parent, const std::string& name,
                                           const BattleContextPtr& context);
    /// Shows `upgradeType` (Power, Health or AttackSpeed) with the price at `index` of ButtonCosts.
    void SetData(::UpgradeType upgradeType, int index);
    void OnButtonClicked() override;
    ::UpgradeType UpgradeType() const { return _upgradeType; }

private:
    ::UpgradeType _upgradeType = ::UpgradeType::Power;
};
