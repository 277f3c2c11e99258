#pragma once
// The state of one run: the army's kinds in joining order, the run's gold, the last unlock offer,
// the damage each kind dealt and the level reached. Stored as JSON text (field names as keys, in
// declaration order) under "world", with its hash under "world_hash".

#include <optional>
#include <string>
#include <vector>

#include "battle/UnitModel.h"
#include "economy/BigAmount.h"
#include "economy/OrderedMap.h"

class WorldModel {
public:
    std::vector<UnitModel> UnitModels;
    BigAmount Gold;
    // A "ball" is a card of the new-unit offer (UnlockUnitPopup): the kinds last offered, and the
    // number of kinds the army had when they were drawn.
    std::vector<int> LastBallOrders;
    int LastBallOrderIndex = 0;
    OrderedMap<int, BigAmount> DamageDictionary;
    std::vector<int> UnitOrders;
    int Level = 1;

    /// A fresh run: one Warrior (unit id 0), level 1, no gold.
    static WorldModel NewRun();

    void AddUnitId(int unitId);
    bool ContainsUnitId(int unitId) const;
    /// The first model of that kind, or null.
    UnitModel* GetUnitModel(int unitId);
    const UnitModel* GetUnitModel(int unitId) const;
    /// 0 when the kind is not in the army.
    int GetUpgradeLevel(int unitId, UpgradeType upgradeType) const;
    void IncreaseUnitUpgradeLevel(int unitId, UpgradeType upgradeType, int upgradeCount);
    /// Sum of the kinds' living counts.
    int ArmySize() const;

    /// The stored JSON text.
    std::string ToJson() const;
    /// Parses stored text; nullopt (with the reason in `error`) when it is not a run state.
    static std::optional<WorldModel> FromJson(const std::string& text, std::string* error = nullptr);

    bool operator==(const WorldModel&) const = default;
};
