#include "battle/LevelLibrary.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "battle/Level.h"
#include "battle/SpawnArea.h"
#include "combat/Character.h"
#include "economy/GameResources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"

using Json = nlohmann::json;

namespace {
// Both flags false means no load has settled yet. Failed is set by Find alone and stops it from
// reading the files again on each lookup; a successful Load or Clear resets it. The two flags are
// never true together.
struct Library {
    bool Loaded = false;
    bool Failed = false;
    std::map<std::string, LevelData> Levels;
};
// The static local is built on the first call, so the library does not depend on the order in
// which globals are initialised.
Library& Instance() {
    static Library library;
    return library;
}

// Largest extent an area or a position may have; the field is about 15 x 26 units.
constexpr float MAX_EXTENT = 40.0f;

// Accepts exactly two finite numbers, each from -40 to 40, and writes `out` only when both pass.
// The range is tested on the doubles, before narrowing to float, so a huge value is refused rather
// than converted.
bool ReadVector(const Json& value, Vector2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return false;
    const double x = value[0].get<double>();
    const double y = value[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > MAX_EXTENT || std::fabs(y) > MAX_EXTENT)
        return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}
}  // namespace

// The paths carry no extension: Load adds ".json" to find the file and uses the bare path as the
// key that Find looks up. The list holds 30 + 7 + 1 = 38 entries, and its order is also the order
// of the reported errors.
std::vector<std::string> LevelLibrary::ResourcePaths() {
    std::vector<std::string> paths;
    auto add = [&paths](const char* folder, int number) {
        std::string path = folder;
        path += std::to_string(number);
        paths.push_back(std::move(path));
    };
    for (int i = 1; i <= EPISODE_LEVEL_COUNT; ++i) add("Levels/Level", i);
    for (int i = 1; i <= BOSS_LEVEL_COUNT; ++i) add("BossLevel/Level", i);
    add("DungeonLevel/Level", 1);
    return paths;
}

DataLoadResult LevelLibrary::Parse(const std::string& path, const std::string& text,
                                   const GameResources& resources, LevelData& out) {
    const std::string file = path + ".json";
    auto fail = [&](const std::string& record, const std::string& what) {
        return DataLoadResult::Failure(file + ": " + record + ": " + what);
    };
    Json root;
    if (std::string why; !BoundedJson::Parse(text, root, file, &why, BoundedJson::DATA_MAX_BYTES))
        return DataLoadResult::Failure(file + ": " + why);
    if (!root.is_object()) return DataLoadResult::Failure(file + ": not a JSON object");

    LevelData data;
    data.Path = path;
    if (!root.contains("No") || !root["No"].is_number_integer() || root["No"].get<long long>() < 1 ||
        root["No"].get<long long>() > 1000)
        return fail("level", "No must be a whole number from 1 to 1000");
    data.No = root["No"].get<int>();
    if (!root.contains("SpawnTransform") || !ReadVector(root["SpawnTransform"], data.SpawnTransform))
        return fail("level", "SpawnTransform must be [x, y] within 40 units");

    if (root.contains("SpawnAreas")) {
        const Json& areas = root["SpawnAreas"];
        if (!areas.is_array()) return fail("level", "SpawnAreas must be a list");
        if (areas.size() > static_cast<size_t>(MAX_SPAWN_AREAS))
            return fail("level", "SpawnAreas holds " + std::to_string(areas.size()) + " areas, above " +
                                     std::to_string(MAX_SPAWN_AREAS));
        for (size_t i = 0; i < areas.size(); ++i) {
            const std::string record = "SpawnAreas[" + std::to_string(i) + "]";
            const Json& a = areas[i];
            if (!a.is_object()) return fail(record, "must be an object");
            LevelData::Area area;
            if (!a.contains("Name") || !a["Name"].is_string() ||
                a["Name"].get<std::string>().rfind("SpawnArea", 0) != 0)
                return fail(record, "Name must be a text starting with \"SpawnArea\"");
            area.Name = a["Name"].get<std::string>();
            if (!a.contains("Center") || !ReadVector(a["Center"], area.Center))
                return fail(record, "Center must be [x, y] within 40 units");
            if (!a.contains("Size") || !ReadVector(a["Size"], area.Size) || area.Size.x <= 0 ||
                area.Size.y <= 0)
                return fail(record, "Size must be [width, height], both above 0");
            data.SpawnAreas.push_back(std::move(area));
        }
    }
    if (root.contains("Enemies")) {
        const Json& enemies = root["Enemies"];
        if (!enemies.is_array()) return fail("level", "Enemies must be a list");
        if (enemies.size() > static_cast<size_t>(MAX_LEVEL_ENEMIES))
            return fail("level", "Enemies holds " + std::to_string(enemies.size()) + " enemies, above " +
                                     std::to_string(MAX_LEVEL_ENEMIES));
        for (size_t i = 0; i < enemies.size(); ++i) {
            const std::string record = "Enemies[" + std::to_string(i) + "]";
            const Json& e = enemies[i];
            if (!e.is_object()) return fail(record, "must be an object");
            LevelData::Enemy enemy;
            if (!e.contains("UnitId") || !e["UnitId"].is_number_integer())
                return fail(record, "UnitId must be a whole number");
            const long long id = e["UnitId"].get<long long>();
            if (id < 0 || id > 1000000 || resources.IsPlayerUnit(static_cast<int>(id)) ||
                !resources.HasUnitData(static_cast<int>(id)))
                return fail(record,
                            "UnitId " + std::to_string(id) + " is not an enemy kind of the catalogue");
            enemy.UnitId = static_cast<int>(id);
            if (resources.GetUnitData(enemy.UnitId).Prefab.empty())
                return fail(record, "UnitId " + std::to_string(id) + " has no object template");
            if (!e.contains("Position") || !ReadVector(e["Position"], enemy.Position))
                return fail(record, "Position must be [x, y] within 40 units");
            if (e.contains("Rotation")) {
                if (!e["Rotation"].is_number() || !std::isfinite(e["Rotation"].get<double>()))
                    return fail(record, "Rotation must be a number of degrees");
                enemy.Rotation = e["Rotation"].get<float>();
            }
            data.Enemies.push_back(enemy);
        }
    }
    // Each cell of a spawn area (half a unit square) can receive one generated enemy.
    std::int64_t cells = 0;
    for (const LevelData::Area& area : data.SpawnAreas)
        cells += static_cast<std::int64_t>(std::floor((area.Size.x + 0.1f) * 2.0f + 0.001f)) *
                 static_cast<std::int64_t>(std::floor((area.Size.y + 0.1f) * 2.0f + 0.001f));
    if (cells + static_cast<std::int64_t>(data.Enemies.size()) > MAX_LEVEL_ENEMIES)
        return fail("level", std::to_string(data.Enemies.size()) + " placed enemies and room for " +
                                 std::to_string(cells) + " generated ones, above the limit of " +
                                 std::to_string(MAX_LEVEL_ENEMIES));
    out = std::move(data);
    return DataLoadResult::Success();
}

// Fills a local map and replaces the library's map only when there are no errors, so a failed
// reload leaves the levels already held, and the Loaded flag, as they were.
DataLoadResult LevelLibrary::Load(const std::string& dataDir, const GameResources& resources) {
    Library& library = Instance();
    std::map<std::string, LevelData> levels;
    // Every level is checked, so one pass names all the broken ones.
    std::vector<std::string> errors;
    for (const std::string& path : ResourcePaths()) {
        std::ifstream in(dataDir + "/" + path + ".json", std::ios::binary);
        if (!in) {
            errors.push_back(path + ".json: level: the file cannot be read from " + dataDir);
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        LevelData data;
        if (DataLoadResult r = Parse(path, text.str(), resources, data); !r) {
            errors.insert(errors.end(), r.Errors.begin(), r.Errors.end());
            continue;
        }
        levels.emplace(path, std::move(data));
    }
    if (!errors.empty()) return DataLoadResult::Failures(std::move(errors));
    library.Levels = std::move(levels);
    library.Loaded = true;
    library.Failed = false;
    return DataLoadResult::Success();
}

const LevelData* LevelLibrary::Find(const std::string& resourcePath, const GameResources* resources) {
    Library& library = Instance();
    if (!library.Loaded && !library.Failed) {
        if (!resources) return nullptr;
        if (DataLoadResult r = Load(Paths::DataDir(), *resources); !r) {
            Log::Error("Levels: " + r.Error);
            library.Failed = true;
        }
    }
    auto it = library.Levels.find(resourcePath);
    return it == library.Levels.end() ? nullptr : &it->second;
}

bool LevelLibrary::IsLoaded() {
    return Instance().Loaded;
}

void LevelLibrary::Clear() {
    Instance() = Library{};
}

Level* LevelLibrary::Instantiate(const LevelData& data, const std::vector<const UnitData*>& pool,
                                 const BattleContextPtr& context) {
    const std::string name = data.Path.substr(data.Path.find('/') + 1);
    GameObject* root = GameObject::Create(name);
    Level* level = root->AddComponent<Level>(context);

    GameObject* spawnPoint = GameObject::Create("SpawnTransform", &root->GetTransform());
    spawnPoint->GetTransform().SetLocalPosition({data.SpawnTransform.x, data.SpawnTransform.y, 0.0f});
    for (const LevelData::Area& a : data.SpawnAreas) {
        GameObject* areaObject = GameObject::Create(a.Name, &root->GetTransform());
        areaObject->GetTransform().SetLocalPosition({a.Center.x, a.Center.y, 0.0f});
        areaObject->AddComponent<SpawnArea>()->Size = a.Size;
    }
    const GameResources* resources = context->GameResources;
    for (const LevelData::Enemy& e : data.Enemies) {
        if (!resources->HasUnitData(e.UnitId)) continue;
        Character* enemy = Level::InstantiateEnemy(resources->GetUnitData(e.UnitId), &root->GetTransform());
        if (!enemy) continue;
        enemy->GetTransform().SetLocalPosition({e.Position.x, e.Position.y, 0.0f});
        enemy->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, e.Rotation));
    }
    level->AssignCharacters();
    level->No = data.No;
    level->SpawnTransform = &spawnPoint->GetTransform();
    level->GenerateLevel(pool);
    return level;
}
