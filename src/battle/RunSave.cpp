#include "battle/RunSave.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/LevelController.h"
#include "battle/UnitModel.h"
#include "economy/GameResources.h"
#include "economy/StoreHash.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace {
// Asked before the range comparisons in Validate, because a NaN mantissa cannot be relied on to
// fail a less-than or greater-than test.
bool IsFiniteAmount(const BigAmount& amount) {
    return std::isfinite(amount.Mantissa());
}
}  // namespace

namespace RunSave {

Loaded Load(KeyValueStore& store, int maxUnitCount, const GameResources* resources) {
    if (!store.Has(WORLD_KEY)) {
        Log::Info("There is no level save in local data.");
        return {};
    }
    Log::Info("Getting CurrentUser from local data.");
    std::optional<WorldModel> model;
    // The callback's return value is the verdict on one stored text: an empty string accepts it,
    // anything else is the reason for refusing it.
    const StoreHash::ReadResult read =
        StoreHash::ReadForUse(store, WORLD_KEY, WORLD_HASH_KEY, "run", [&](const std::string& text) {
            std::string error;
            model = WorldModel::FromJson(text, &error);
            // Without resources the rules are skipped, and a text that parses is accepted as it
            // is.
            if (model && resources) error = Validate(*model, maxUnitCount, *resources);
            // The model outlives the callback, so a refused one is cleared here; otherwise Load
            // could return it as if it had passed.
            if (!error.empty()) model.reset();
            return error;
        });
    // Neither generation can be resumed (or a legacy one that does not decrypt): a new run.
    if (!read.HasText() || !model) {
        if (!read.Rejection.empty())
            Log::Warning("Stored run state cannot be resumed (" + read.Rejection + "); starting a new run");
        return {};
    }
    if (read.Generation == 1)
        Log::Warning("Stored run state cannot be resumed (" + read.Rejection +
                     "); resuming the save before it");
    return {std::move(model), read.Outcome == StoreHash::Status::Verified};
}

std::string Validate(const WorldModel& model, int maxUnitCount, const GameResources& resources) {
    if (model.UnitModels.empty()) return "the army is empty";
    std::set<int> seen;
    for (const UnitModel& m : model.UnitModels) {
        const std::string unit = "unit " + std::to_string(m.UnitId);
        if (!resources.IsPlayerUnit(m.UnitId) || !resources.HasUnitData(m.UnitId))
            return unit + " is not a player kind of the catalogue";
        if (!seen.insert(m.UnitId).second) return unit + " is listed twice";
        for (int level : m.UpgradeLevels) {
            if (level < 0) return unit + " has a negative upgrade level";
            if (level > MAX_UPGRADE_LEVEL)
                return unit + " has an upgrade level above " + std::to_string(MAX_UPGRADE_LEVEL);
        }
        if (m.DeadCount < 0) return unit + " has a negative loss count";
        if (m.LivingCount() < 0) return unit + " has lost more units than it had";
        if (m.UnitHPs.Size() > static_cast<size_t>(std::max(maxUnitCount, 0)))
            return unit + " tracks more health entries than an army can hold";
        for (const auto& [id, fraction] : m.UnitHPs)
            if (!IsFiniteAmount(fraction) || fraction <= BigAmount(0) || fraction > BigAmount(1))
                return unit + " has a health fraction outside (0, 1]";
    }
    if (model.ArmySize() <= 0) return "no unit of the army is alive";
    if (const int size = model.ArmySize(); size > maxUnitCount)
        return "the army holds " + std::to_string(size) + " units, above the limit of " +
               std::to_string(maxUnitCount);
    if (model.UnitOrders.size() != model.UnitModels.size()) return "the unit order does not match the army";
    for (int id : model.UnitOrders)
        if (!seen.count(id)) return "the unit order names unit " + std::to_string(id) + " outside the army";
    if (std::set<int>(model.UnitOrders.begin(), model.UnitOrders.end()).size() != model.UnitOrders.size())
        return "the unit order lists a kind twice";
    if (!IsFiniteAmount(model.Gold) || model.Gold < BigAmount(0)) return "the gold is negative";
    if (model.Level < 1 || model.Level > LevelController::EPISODE_LEVELS)
        return "level " + std::to_string(model.Level) + " is outside the episode";
    if (model.DamageDictionary.Size() > static_cast<size_t>(resources.TotalUnit()))
        return "the damage tally lists more kinds than there are";
    // A bad unlock offer does not cost the run: the unlock popup draws a new one in its place.
    for (const auto& [id, damage] : model.DamageDictionary)
        if (!IsFiniteAmount(damage) || damage < BigAmount(0))
            return "the damage tally holds a negative amount";
    return {};
}

bool Write(KeyValueStore& store, const WorldModel& model) {
    return StoreHash::Write(store, WORLD_KEY, WORLD_HASH_KEY, model.ToJson());
}

void Delete(KeyValueStore& store) {
    StoreHash::Delete(store, WORLD_KEY, WORLD_HASH_KEY);
}

bool Clear(KeyValueStore& store) {
    Delete(store);
    return store.Flush();
}

}  // namespace RunSave
