#include "battle/Level.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "battle/DungeonMobSpawner.h"
#include "battle/GameController.h"
#include "battle/SpawnArea.h"
#include "combat/Character.h"
#include "combat/UnitPrefabs.h"
#include "economy/EconomyController.h"
#include "economy/UnitData.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/pool/Prefab.h"
#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"

void Level::AssignCharacters() {
    GameObject* self = GetGameObject();
    Characters.clear();
    for (Character* c : self->GetComponentsInChildren<Character>(true))
        if (c->GetGameObject() != self) Characters.emplace_back(c);
    SpawnAreas.clear();
    for (Transform* child : GetTransform().Children()) {
        GameObject* go = child->GetGameObject();
        // Searching backwards from position 0 makes this a prefix test: "SpawnArea2" passes,
        // "OldSpawnArea" does not.
        if (go->Name.rfind("SpawnArea", 0) != 0) continue;
        if (auto* area = go->GetComponent<SpawnArea>()) SpawnAreas.push_back(area);
    }
    // The level's number is the run of digits its name ends with ("Level12" is 12).
    const std::string& name = self->Name;
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    // A name without trailing digits leaves No as it was.
    if (digits < name.size()) No = std::stoi(name.substr(digits));
}

int Level::GetMaxSpawnCount(Vector2 areaSize) {
    // A row of n cells needs 0.5 * n - 0.1 units: the gaps between them plus an inset at both
    // ends. Adding 0.1 and doubling solves that for n, so a width of 1.0 gives 2 cells. The last
    // 0.001 absorbs rounding just below a whole number.
    const auto columns = static_cast<int>(std::floor((areaSize.x + 0.1f) * 2.0f + 0.001f));
    const auto rows = static_cast<int>(std::floor((areaSize.y + 0.1f) * 2.0f + 0.001f));
    // Each side is clamped by itself, because two negative counts would multiply into a positive
    // capacity.
    return std::max(columns, 0) * std::max(rows, 0);
}

int Level::CalculateTotalSpawnCapacity() const {
    int total = 0;
    for (const SpawnArea* area : SpawnAreas) total += GetMaxSpawnCount(area->Size);
    return total;
}

int Level::GetGeneratedCount(int no, int totalCapacity) {
    // With 40 cells, level 15 asks for 20 enemies. Level 1 asks for 1, which the minimum raises to
    // 4, and an area total of 3 would cut that to 3.
    const float share =
        static_cast<float>(no) / static_cast<float>(GENERATION_LEVELS) * static_cast<float>(totalCapacity);
    const int wanted = std::max(static_cast<int>(std::floor(share)), MIN_GENERATED);
    return std::min(wanted, totalCapacity);
}

std::vector<int> Level::DistributeSpawnCounts(const std::vector<int>& capacities, int count) {
    const int total = std::accumulate(capacities.begin(), capacities.end(), 0);
    std::vector<int> assigned(capacities.size(), 0);
    if (total <= 0) return assigned;
    // The cap also lets the top-up loop below end: while enemies remain, some area still has room.
    count = std::min(count, total);
    int remaining = count;
    for (size_t i = 0; i < capacities.size(); ++i) {
        // The share is taken from what is still left, not from the original count, so later areas
        // come out short and the loop below evens that out. For capacities 4 and 4 with count 5,
        // the first pass gives 2 and 1, and the top-up makes it 3 and 2.
        const float share =
            static_cast<float>(capacities[i]) / static_cast<float>(total) * static_cast<float>(remaining);
        assigned[i] = std::min(capacities[i], static_cast<int>(std::floor(share)));
        remaining -= assigned[i];
    }
    while (remaining >= 1) {
        for (size_t i = 0; i < capacities.size(); ++i) {
            if (remaining < 1) break;
            if (assigned[i] < capacities[i]) {
                assigned[i] += 1;
                remaining -= 1;
            }
        }
    }
    return assigned;
}

std::vector<Vector2> Level::GetCellPositions(Vector2 areaCenter, Vector2 areaSize) {
    const int columns = std::max(static_cast<int>(std::floor((areaSize.x + 0.1f) * 2.0f)), 0);
    const int rows = std::max(static_cast<int>(std::floor((areaSize.y + 0.1f) * 2.0f)), 0);
    std::vector<Vector2> cells;
    cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    // With no columns the loop does not run, so the modulo and the division never see zero.
    for (int i = 0; i < columns * rows; ++i) {
        const int c = i % columns;
        const int r = i / columns;
        // For a 1 by 1 area centred on the origin, x is -0.3 then 0.2 and y is 0.3 then -0.2.
        // Spare room ends up on the right and at the bottom.
        cells.push_back(
            {areaCenter.x + (CELL_INSET - areaSize.x * 0.5f) + static_cast<float>(c) * CELL_SPACING,
             areaCenter.y + (areaSize.y * 0.5f - CELL_INSET) - static_cast<float>(r) * CELL_SPACING});
    }
    return cells;
}

void Level::GenerateLevel(const std::vector<const UnitData*>& pool) {
    if (pool.empty() || SpawnAreas.empty()) return;
    std::vector<int> capacities;
    for (const SpawnArea* area : SpawnAreas) capacities.push_back(GetMaxSpawnCount(area->Size));
    const int total = std::accumulate(capacities.begin(), capacities.end(), 0);
    // The counts keep the order of SpawnAreas, so index i means the same area in both lists.
    const std::vector<int> assigned = DistributeSpawnCounts(capacities, GetGeneratedCount(No, total));
    for (size_t i = 0; i < SpawnAreas.size(); ++i) SpawnRandomMobs(*SpawnAreas[i], pool, assigned[i]);
}

void Level::SpawnRandomMobs(const SpawnArea& spawnArea, const std::vector<const UnitData*>& unitDatas,
                            int count) {
    if (unitDatas.empty() || count <= 0) return;
    const Vector3 centre = spawnArea.GetTransform().LocalPosition();
    std::vector<Vector2> cells = GetCellPositions({centre.x, centre.y}, spawnArea.Size);
    // GetCellPositions rounds without the small tolerance of GetMaxSpawnCount, so the list of
    // cells itself sets the limit for indexing below.
    count = std::min(count, static_cast<int>(cells.size()));

    // Shuffle by a key per cell from a freshly seeded generator.
    RandomGenerator generator(Random::DeriveSeed());
    std::vector<std::pair<double, size_t>> keyed;
    keyed.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) keyed.emplace_back(generator.NextDouble(), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // The first `count` shuffled entries name different cells, so two enemies never share one.
    // Unit kinds are drawn independently and may repeat; a failed draw uses up its turn, leaving
    // fewer enemies.
    for (int k = 0; k < count; ++k) {
        const UnitData* data =
            unitDatas[static_cast<size_t>(Random::Range(0, static_cast<int>(unitDatas.size())))];
        if (!data) continue;
        Character* enemy = InstantiateEnemy(*data, &GetTransform());
        if (!enemy) continue;
        const Vector2 cell = cells[keyed[static_cast<size_t>(k)].second];
        Transform& t = enemy->GetTransform();
        t.SetLocalPosition({cell.x, cell.y, 0.0f});
        t.SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, -180.0f));
        Characters.emplace_back(enemy);
    }
}

Character* Level::InstantiateEnemy(const UnitData& unitData, Transform* parent) {
    const Prefab* prefab = UnitPrefabs::Find(unitData.Prefab);
    if (!prefab) {
        Log::Error("Level: no object template \"" + unitData.Prefab + "\" for unit " +
                   std::to_string(unitData.UnitId));
        return nullptr;
    }
    GameObject* object = prefab->Instantiate(parent);
    Character* character = object ? object->GetComponent<Character>() : nullptr;
    if (!character) {
        Log::Error("Level: template \"" + unitData.Prefab + "\" carries no character");
        if (object) GameObject::Destroy(object);
        return nullptr;
    }
    // A template that already names its unit keeps it. Otherwise the address is stored, so the
    // unit data must outlive the character.
    if (!character->UnitData) character->UnitData = &unitData;
    return character;
}

void Level::Start() {
    // Copy: initialising raises events whose listeners may change the list.
    const CharacterList enemies = Characters;
    for (const Ref<Character>& c : enemies)
        if (c) c->InitializeCharacter(Field.Get(), false, false);
    LevelLoaded.Raise();
    // Summed after the event, so changes that listeners made to the list are counted.
    SetCalculatedCash();
}

void Level::SetCalculatedCash() {
    const EconomyController* economy = _context->EconomyController;
    const double killMultiplier = economy ? economy->Workshop.CashKillMultiplier : 1.0;
    const double levelBonus = economy ? economy->Workshop.CashLevelBonusMultiplier : 1.0;
    BigAmount cash;
    for (const Ref<Character>& c : Characters)
        if (c) cash = cash + c->MaxHealth * BigAmount(killMultiplier);
    CalculatedCash = cash + BigAmount(levelBonus);
}

void Level::CompleteLevel() {
    // Set before the event, since a listener may destroy this level in response.
    _isCompleted = true;
    LevelCompleted.Raise();
}

bool Level::IsLevelCompleted() const {
    for (const Ref<Character>& c : Characters)
        if (c && !c->IsDead) return false;
    if (GameController::GameType == GameType::EventDungeon) {
        const DungeonMobSpawner* spawner = _context->DungeonMobSpawner;
        return spawner && spawner->IsAllEnemiesSpawned;
    }
    return true;
}

void Level::Update() {
    if (_isCompleted || GetGameObject()->IsDestroyPending()) return;
    if (IsLevelCompleted()) CompleteLevel();
}
