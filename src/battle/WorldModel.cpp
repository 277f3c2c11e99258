/*
 * Turns a run's state into JSON text and back, and answers lookups on the army. ToJson writes the
 * fields by hand in a fixed order, and FromJson reads them by the same names through a Reader, so
 * a renamed or added field must change in both. The Reader remembers the first error while later
 * reads carry on, and FromJson checks it at set points and returns no model if one was recorded.
 * AddUnitId keeps UnitModels and UnitOrders in step, and the lookups and level changes go through
 * GetUnitModel.
 */
#include "battle/WorldModel.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "economy/BigAmountJson.h"
#include "platform/json/BoundedJson.h"

using Json = nlohmann::ordered_json;

namespace {
// Maps are stored as {"_serializedList": [{"Key": k, "Value": v}, ...]} in their order.
template <class Key>
Json WriteMap(const OrderedMap<Key, BigAmount>& map) {
    Json list = Json::array();
    for (const auto& [key, value] : map) {
        Json entry = Json::object();
        entry["Key"] = key;
        entry["Value"] = value;
        list.push_back(std::move(entry));
    }
    Json j = Json::object();
    j["_serializedList"] = std::move(list);
    return j;
}

// Reading is strict about types: a member of the wrong kind fails the whole record, a missing one
// keeps the field's default (as the profile does).
struct Reader {
    std::string Error;
    bool Ok() const { return Error.empty(); }
    // Keeps the first message, so the reported reason is the earliest problem and not one that
    // follows from it.
    void Fail(const std::string& message) {
        if (Error.empty()) Error = message;
    }
    const Json* Find(const Json& object, const char* name) {
        auto it = object.find(name);
        // An explicit null counts as missing, so the caller leaves its field at the default
        // instead of failing on the type.
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }
    void Int(const Json& object, const char* name, int& field) {
        const Json* v = Find(object, name);
        if (!v) return;
        // The test is on the JSON number kind: 3 passes, while 3.0 is a floating-point number to
        // the parser and fails.
        if (!v->is_number_integer()) return Fail(std::string(name) + " is not an integer");
        const auto value = v->get<std::int64_t>();
        // The range is tested in 64 bits before narrowing. A Level of 3000000000 exceeds
        // 2147483647 and fails instead of wrapping to a negative level.
        if (value < INT32_MIN || value > INT32_MAX) return Fail(std::string(name) + " is out of range");
        field = static_cast<int>(value);
    }
    void Amount(const Json& object, const char* name, BigAmount& field) {
        const Json* v = Find(object, name);
        if (!v) return;
        if (!TryReadBigAmount(*v, field)) Fail(std::string(name) + " is not an amount");
    }
    void IntList(const Json& object, const char* name, std::vector<int>& field) {
        const Json* v = Find(object, name);
        if (!v) return;
        if (!v->is_array()) return Fail(std::string(name) + " is not a list");
        // Values collect in a local list, so a bad element halfway leaves the field as it was. A
        // list that reads well replaces the field's contents rather than adding to them.
        std::vector<int> out;
        for (const Json& e : *v) {
            if (!e.is_number_integer()) return Fail(std::string(name) + " holds a non-integer");
            const auto value = e.get<std::int64_t>();
            if (value < INT32_MIN || value > INT32_MAX)
                return Fail(std::string(name) + " holds a value out of range");
            out.push_back(static_cast<int>(value));
        }
        field = std::move(out);
    }
    template <class Key>
    void Map(const Json& object, const char* name, OrderedMap<Key, BigAmount>& field) {
        const Json* v = Find(object, name);
        if (!v) return;
        // An object without an entry list, or with a null one, is accepted and yields an empty
        // map. A value that is not an object fails on the next line.
        const Json* list = v->is_object() ? Find(*v, "_serializedList") : nullptr;
        if (!v->is_object()) return Fail(std::string(name) + " is not a map");
        OrderedMap<Key, BigAmount> out;
        if (list) {
            if (!list->is_array()) return Fail(std::string(name) + " has no entry list");
            for (const Json& e : *list) {
                if (!e.is_object() || !e.contains("Key") || !e["Key"].is_number_integer())
                    return Fail(std::string(name) + " has an entry without an integer key");
                BigAmount value;
                if (!e.contains("Value") || !TryReadBigAmount(e["Value"], value))
                    return Fail(std::string(name) + " has an entry without an amount");
                out.Set(e["Key"].get<Key>(), value);
            }
        }
        field = std::move(out);
    }
};
}  // namespace

WorldModel WorldModel::NewRun() {
    WorldModel model;
    model.AddUnitId(0);
    return model;
}

// Appends to both lists without looking for duplicates. After a second add of the same id,
// GetUnitModel still finds the first model, so callers that want one model per kind check
// ContainsUnitId first. Growing the vector can also invalidate pointers obtained earlier from
// GetUnitModel.
void WorldModel::AddUnitId(int unitId) {
    UnitOrders.push_back(unitId);
    UnitModels.emplace_back(unitId);
}

bool WorldModel::ContainsUnitId(int unitId) const {
    return GetUnitModel(unitId) != nullptr;
}

UnitModel* WorldModel::GetUnitModel(int unitId) {
    for (auto& m : UnitModels)
        if (m.UnitId == unitId) return &m;
    return nullptr;
}

const UnitModel* WorldModel::GetUnitModel(int unitId) const {
    for (const auto& m : UnitModels)
        if (m.UnitId == unitId) return &m;
    return nullptr;
}

int WorldModel::GetUpgradeLevel(int unitId, UpgradeType upgradeType) const {
    const UnitModel* m = GetUnitModel(unitId);
    return m ? m->GetUpgradeLevel(upgradeType) : 0;
}

void WorldModel::IncreaseUnitUpgradeLevel(int unitId, UpgradeType upgradeType, int upgradeCount) {
    UnitModel* m = GetUnitModel(unitId);
    const int index = static_cast<int>(upgradeType);
    // The index goes straight into the level array, so an unknown type must stop here. A kind
    // outside the army is ignored too, matching the level 0 that GetUpgradeLevel reports for it.
    if (!m || index < 0 || index >= UnitModel::UPGRADE_TYPE_COUNT) return;
    m->UpgradeLevels[index] += upgradeCount;
}

int WorldModel::ArmySize() const {
    // Summing in 64 bits keeps many large counts from overflowing before the total is clamped to
    // the int range.
    std::int64_t size = 0;
    for (const auto& m : UnitModels) size += m.LivingCount();
    return static_cast<int>(std::clamp<std::int64_t>(size, INT32_MIN, INT32_MAX));
}

// The order of the assignments is the order in the text, because ordered_json keeps insertion
// order. Moving a line changes the text, and so any hash taken over it, for the same run.
std::string WorldModel::ToJson() const {
    Json root = Json::object();
    Json units = Json::array();
    for (const UnitModel& m : UnitModels) {
        Json unit = Json::object();
        unit["UnitId"] = m.UnitId;
        unit["UpgradeLevels"] = Json(std::vector<int>(m.UpgradeLevels.begin(), m.UpgradeLevels.end()));
        unit["UnitHPs"] = WriteMap(m.UnitHPs);
        unit["DeadCount"] = m.DeadCount;
        units.push_back(std::move(unit));
    }
    root["UnitModels"] = std::move(units);
    root["Gold"] = Gold;
    root["LastBallOrders"] = Json(LastBallOrders);
    root["LastBallOrderIndex"] = LastBallOrderIndex;
    root["DamageDictionary"] = WriteMap(DamageDictionary);
    root["UnitOrders"] = Json(UnitOrders);
    root["Level"] = Level;
    return root.dump();
}

std::optional<WorldModel> WorldModel::FromJson(const std::string& text, std::string* error) {
    // The caller may pass no error pointer, so the reason is stored only when there is somewhere
    // to put it.
    auto fail = [&](const std::string& why) -> std::optional<WorldModel> {
        if (error) *error = why;
        return std::nullopt;
    };
    Json root;
    std::string refused;
    // The text has to be admitted before the parser sees it, and a refusal passes on its own
    // reason.
    if (!BoundedJson::Admit(text, "Stored run state", &refused)) return fail(refused);
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into an ordinary failure.
    root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return fail("the text is not a JSON object");

    // Starts from the field defaults and not from NewRun, so the text {} gives level 1 with an
    // empty army.
    WorldModel model;
    Reader reader;
    if (const Json* units = reader.Find(root, "UnitModels")) {
        if (!units->is_array()) return fail("UnitModels is not a list");
        for (const Json& u : *units) {
            if (!u.is_object()) return fail("UnitModels holds a non-object");
            UnitModel m;
            reader.Int(u, "UnitId", m.UnitId);
            // Seeded with the default levels so that a record without UpgradeLevels keeps them and
            // still passes the size check below.
            std::vector<int> levels(m.UpgradeLevels.begin(), m.UpgradeLevels.end());
            reader.IntList(u, "UpgradeLevels", levels);
            if (reader.Ok() && levels.size() != m.UpgradeLevels.size())
                reader.Fail("UpgradeLevels does not hold four levels");
            // The copy writes into a fixed-size array, so it may run only once the size is known
            // to match. A list of two levels ends as "UnitModels: UpgradeLevels does not hold four
            // levels".
            if (reader.Ok()) std::copy(levels.begin(), levels.end(), m.UpgradeLevels.begin());
            reader.Map(u, "UnitHPs", m.UnitHPs);
            reader.Int(u, "DeadCount", m.DeadCount);
            if (!reader.Ok()) return fail("UnitModels: " + reader.Error);
            model.UnitModels.push_back(std::move(m));
        }
    }
    reader.Amount(root, "Gold", model.Gold);
    reader.IntList(root, "LastBallOrders", model.LastBallOrders);
    reader.Int(root, "LastBallOrderIndex", model.LastBallOrderIndex);
    reader.Map(root, "DamageDictionary", model.DamageDictionary);
    reader.IntList(root, "UnitOrders", model.UnitOrders);
    reader.Int(root, "Level", model.Level);
    // One check covers all the reads since the loop, because a failed read leaves its field alone
    // and the Reader holds the first reason.
    if (!reader.Ok()) return fail(reader.Error);
    return model;
}
