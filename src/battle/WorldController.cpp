#include "battle/WorldController.h"

#include <cmath>
#include <set>

#include "battle/DungeonMobSpawner.h"
#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "combat/Character.h"
#include "combat/TankCharacter.h"
#include "core/ControllerManager.h"
#include "core/GameState.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/StoreHash.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"

namespace {
bool IsFiniteAmount(const BigAmount& amount) {
    return std::isfinite(amount.Mantissa());
}
}  // namespace

const char* WorldController::PurchaseResultName(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::Success:
            return "Success";
        case PurchaseResult::NotEnoughGold:
            return "NotEnoughGold";
        case PurchaseResult::UnknownUnit:
            return "UnknownUnit";
        case PurchaseResult::ArmyFull:
            return "ArmyFull";
        case PurchaseResult::NothingToUnlock:
            return "NothingToUnlock";
        case PurchaseResult::RunEnded:
            return "RunEnded";
        case PurchaseResult::NotReady:
            return "NotReady";
    }
    return "";
}

void WorldController::Awake() {
    _gameType = GameController::GameType;
    _stateChanged = GameController::StateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
    _characterSpawned =
        Character::CharacterSpawned.Subscribe([this](Character* c) { OnCharacterSpawned(c); });
    _characterDied = Character::CharacterDied.Subscribe([this](Character* c) { OnCharacterDied(c); });
    _characterDamaged = Character::CharacterReceivedDamage.Subscribe(
        [this](Character* damaged, Character* dealer, BigAmount damage) {
            OnCharacterReceivedDamage(damaged, dealer, damage);
        });
    _tankHit = TankCharacter::TankHitDamage.Subscribe([this](BigAmount damage) { OnTankHitDamage(damage); });
    _levelCompleted = LevelController::LevelCompleted.Subscribe([this] { OnLevelCompleted(); });
}

void WorldController::OnDestroy() {
    _stateChanged.Reset();
    _characterSpawned.Reset();
    _characterDied.Reset();
    _characterDamaged.Reset();
    _tankHit.Reset();
    _levelCompleted.Reset();
}

void WorldController::Init(GameController* gameController) {
    _gameController = gameController;
    _gameType = GameController::GameType;
    if (!gameController) return;
    _economyController = gameController->EconomyController;
    _gameplayUI = gameController->GameplayUI;
    _spawnController = gameController->SpawnController;
    // Dungeon enemies grow with the waves already started.
    if (_economyController && gameController->DungeonMobSpawner) {
        DungeonMobSpawner* spawner = gameController->DungeonMobSpawner;
        Ref<DungeonMobSpawner> handle(spawner);
        _economyController->SetDungeonEnemyIndexSource([handle] { return handle ? handle->EnemyIndex : 0; });
    }
}

UserController* WorldController::User() const {
    return ControllerManager::Instance ? ControllerManager::Instance->UserController : nullptr;
}

// --- Loading ---

void WorldController::LoadLevelData() {
    _isVerifiedStore = false;
    if (_gameType == ::GameType::Default)
        LoadDefaultGame();
    else
        WorldModel = ::WorldModel::NewRun();
}

void WorldController::StartNewRun() {
    WorldModel = ::WorldModel::NewRun();
    _isVerifiedStore = false;
}

void WorldController::LoadDefaultGame() {
    const KeyValueStore& store = KeyValueStore::Instance();
    if (!store.Has(WORLD_KEY)) {
        Log::Info("There is no level save in local data.");
        StartNewRun();
        return;
    }
    Log::Info("Getting CurrentUser from local data.");
    const StoreHash::ReadResult read = StoreHash::Read(store, WORLD_KEY, WORLD_HASH_KEY);
    if (!read.HasText()) {
        // A tampered store, or a legacy one that does not decrypt: the run starts afresh.
        StartNewRun();
        return;
    }
    std::string error;
    std::optional<::WorldModel> model = ::WorldModel::FromJson(read.Text, &error);
    if (model) {
        const GameResources* resources =
            ControllerManager::Instance ? ControllerManager::Instance->GameResources : nullptr;
        const int maxUnits =
            _economyController ? static_cast<int>(_economyController->Workshop.MaxUnitCount) : 20;
        if (resources) error = ValidateStored(*model, maxUnits, *resources);
    }
    if (!model || !error.empty()) {
        Log::Warning("Stored run state cannot be resumed (" + error + "); starting a new run");
        StartNewRun();
        return;
    }
    WorldModel = std::move(*model);
    // A legacy store keeps its army and level, but not its gold and health.
    _isVerifiedStore = read.Outcome == StoreHash::Status::Verified;
}

std::string WorldController::ValidateStored(const ::WorldModel& model, int maxUnitCount,
                                            const GameResources& resources) {
    if (model.UnitModels.empty()) return "the army is empty";
    std::set<int> seen;
    for (const UnitModel& m : model.UnitModels) {
        const std::string unit = "unit " + std::to_string(m.UnitId);
        if (m.UnitId < 0 || m.UnitId >= GameResources::TOTAL_UNIT || !resources.HasUnitData(m.UnitId))
            return unit + " is not a player kind of the catalogue";
        if (!seen.insert(m.UnitId).second) return unit + " is listed twice";
        for (int level : m.UpgradeLevels)
            if (level < 0) return unit + " has a negative upgrade level";
        if (m.DeadCount < 0) return unit + " has a negative loss count";
        if (m.LivingCount() < 0) return unit + " has lost more units than it had";
        for (const auto& [id, fraction] : m.UnitHPs)
            if (!IsFiniteAmount(fraction) || fraction <= BigAmount(0) || fraction > BigAmount(1))
                return unit + " has a health fraction outside (0, 1]";
    }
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
    if (model.LastBallOrderIndex < 0) return "the unlock draw count is negative";
    for (int id : model.LastBallOrders)
        if (id < 0 || id >= GameResources::TOTAL_UNIT)
            return "the unlock offer names unit " + std::to_string(id);
    for (const auto& [id, damage] : model.DamageDictionary)
        if (!IsFiniteAmount(damage) || damage < BigAmount(0))
            return "the damage tally holds a negative amount";
    return {};
}

void WorldController::LoadUnits() {
    // Copy the counts first: spawning raises events that may touch the models.
    std::vector<std::pair<int, int>> counts;
    for (const UnitModel& m : WorldModel.UnitModels) counts.emplace_back(m.UnitId, m.LivingCount());
    if (_spawnController)
        for (const auto& [unitId, count] : counts)
            if (count > 0) _spawnController->SpawnCharacter(true, unitId, count);
    if (_isVerifiedStore) {
        LoadUnitHps();
        SetGold(Gold);
    } else {
        SetGold(_economyController ? BigAmount(_economyController->Workshop.StartCash) : BigAmount());
    }
}

void WorldController::LoadUnitHps() {
    if (!_spawnController) return;
    for (UnitModel& m : WorldModel.UnitModels) {
        CharacterList living;
        for (const Ref<Character>& c : _spawnController->GetCharactersOfUnitId(m.UnitId, true))
            if (c && !c->IsDead) living.push_back(c);
        // Fractions are handed out by order; entries beyond the living units are dropped.
        OrderedMap<std::int64_t, BigAmount> restored;
        size_t j = 0;
        for (const auto& [oldId, fraction] : m.UnitHPs) {
            if (j >= living.size()) break;
            Character* unit = living[j++].Get();
            unit->Health = unit->MaxHealth * fraction;
            restored.Set(unit->CharacterId, fraction);
        }
        m.UnitHPs = std::move(restored);
    }
}

// --- Currencies ---

void WorldController::SetGold(const BigAmount& gold) {
    WorldModel.Gold = gold;
    GoldChanged.Raise(gold);
    SaveWorldData();
}

void WorldController::SetCrown(const BigAmount& crown) {
    Crown = crown;
    CrownChanged.Raise(crown);
}

void WorldController::SetPotion(const BigAmount& potion) {
    Potion = potion;
    PotionChanged.Raise(potion);
}

// --- Queries ---

int WorldController::GetUnitOrder(int unitId) const {
    const auto& orders = WorldModel.UnitOrders;
    for (size_t i = 0; i < orders.size(); ++i)
        if (orders[i] == unitId) return static_cast<int>(i);
    return -1;
}

int WorldController::GetUpgradeLevel(int unitId, UpgradeType upgradeType) const {
    return WorldModel.GetUpgradeLevel(unitId, upgradeType);
}

BigAmount WorldController::GetDamageOfUnit(int unitId) const {
    return WorldModel.DamageDictionary.GetOr(unitId, BigAmount());
}

// --- Purchases ---

BigAmount WorldController::GetNewUnitCost() const {
    return GameUtilities::GetNewUnitUnlockCost(static_cast<int>(WorldModel.UnitModels.size()));
}

BigAmount WorldController::GetUpgradeCost(int unitId, UpgradeType upgradeType) const {
    return _economyController ? _economyController->GetUpgradeCost(unitId, upgradeType) : BigAmount();
}

bool WorldController::CanSpawnUnit() const {
    const int limit = _economyController ? static_cast<int>(_economyController->Workshop.MaxUnitCount) : 20;
    return WorldModel.ArmySize() < limit;
}

std::vector<int> WorldController::GetLockedUnitIds() const {
    std::vector<int> out;
    for (int id = 0; id < GameResources::TOTAL_UNIT; ++id)
        if (!WorldModel.ContainsUnitId(id)) out.push_back(id);
    return out;
}

WorldController::PurchaseResult WorldController::AddNewUnit(int unitId) {
    Log::Info("WorldController AddNewUnit " + std::to_string(unitId));
    if (_gameController && _gameController->CurrentState() == GameState::EndGame)
        return PurchaseResult::RunEnded;
    if (WorldModel.UnitModels.empty()) return PurchaseResult::NotReady;
    if (GetLockedUnitIds().empty()) return PurchaseResult::NothingToUnlock;
    // Only a kind of the catalogue that is not yet in the army can join it.
    if (unitId < 0 || unitId >= GameResources::TOTAL_UNIT || WorldModel.ContainsUnitId(unitId))
        return PurchaseResult::UnknownUnit;
    const BigAmount cost = GetNewUnitCost();
    if (Gold < cost) {
        Log::Info("Error no gold WorldController AddNewUnit " + std::to_string(unitId));
        return PurchaseResult::NotEnoughGold;
    }
    Log::Info("Success WorldController AddNewUnit " + std::to_string(unitId));
    WorldModel.AddUnitId(unitId);
    SetGold(Gold - cost);
    if (_spawnController) _spawnController->SpawnCharacter(true, unitId, 1);
    SaveWorldData();
    return PurchaseResult::Success;
}

WorldController::PurchaseResult WorldController::BuyUpgrade(int unitId, UpgradeType upgradeType) {
    if (_gameController && _gameController->CurrentState() == GameState::EndGame)
        return PurchaseResult::RunEnded;
    if (!_economyController) return PurchaseResult::NotReady;
    const int index = static_cast<int>(upgradeType);
    if (!WorldModel.ContainsUnitId(unitId) || index < 0 || index >= UnitModel::UPGRADE_TYPE_COUNT)
        return PurchaseResult::UnknownUnit;
    if (upgradeType == UpgradeType::Unit && !CanSpawnUnit()) return PurchaseResult::ArmyFull;
    const BigAmount cost = GetUpgradeCost(unitId, upgradeType);
    if (Gold < cost) return PurchaseResult::NotEnoughGold;
    WorldModel.IncreaseUnitUpgradeLevel(unitId, upgradeType, 1);
    if (upgradeType == UpgradeType::Unit && _spawnController)
        _spawnController->SpawnCharacter(true, unitId, 1);
    SetGold(Gold - cost);
    SaveWorldData();
    UnitUpgraded.Raise(unitId, upgradeType);
    return PurchaseResult::Success;
}

void WorldController::SetUnlockDraw(const std::vector<int>& lastBallOrders, int lastBallOrderIndex) {
    WorldModel.LastBallOrders = lastBallOrders;
    WorldModel.LastBallOrderIndex = lastBallOrderIndex;
    SaveWorldData();
}

void WorldController::IncreaseDeadCount(int unitId) {
    if (UnitModel* m = WorldModel.GetUnitModel(unitId)) {
        m->DeadCount += 1;
        SaveWorldData();
    }
}

void WorldController::OnUpgradeButtonClicked(int unitId, UpgradeType upgradeType) {
    UnitUpgraded.Raise(unitId, upgradeType);
}

// --- Saving ---

void WorldController::SaveWorldData() {
    if (!StoreHash::Write(KeyValueStore::Instance(), WORLD_KEY, WORLD_HASH_KEY, WorldModel.ToJson())) {
        Log::Error("Saving the run state failed: the persistence settings are not loaded");
        return;
    }
    _savePending = true;
}

void WorldController::ForceSaveLevelData() {
    if (!KeyValueStore::Instance().Flush()) Log::Error("Saving the run state to disk failed; will retry");
    _savePending = false;
    _lastFlushTime = Time::TimeSinceStart();
}

void WorldController::ClearLevelData() {
    KeyValueStore& store = KeyValueStore::Instance();
    store.Delete(WORLD_KEY);
    store.Delete(WORLD_HASH_KEY);
    if (!store.Flush()) Log::Error("Clearing the run state on disk failed; will retry");
    Log::Info(std::string(WORLD_KEY) + " clear finished.");
}

void WorldController::CheckCreative() {}

void WorldController::Update() {
    // Development shortcut: a pile of gold.
    if (Input::GetKeyDown(Key::G)) SetGold(Gold + BigAmount::FromMantissaExponent(10.0, 12));

    const double now = Time::TimeSinceStart();
    if (_savePending && (_lastFlushTime < 0 || now - _lastFlushTime >= FLUSH_INTERVAL)) {
        // A failed flush stays pending in the store and in here, and is tried again a cadence later.
        _savePending = !KeyValueStore::Instance().Flush();
        if (_savePending) Log::Error("Saving the run state to disk failed; will retry");
        _lastFlushTime = now;
    }
}

// --- Battle events ---

void WorldController::OnStateChanged(GameState state) {
    if (state == GameState::Loaded) {
        LoadUnits();
    } else if (state == GameState::Playing) {
        _isPlaying = true;
        CheckCreative();
        GoldChanged.Raise(Gold);
    }
}

void WorldController::OnCharacterSpawned(Character* character) {
    if (!character || !character->IsHome || !_isPlaying || !character->UnitData) return;
    if (UnitModel* m = WorldModel.GetUnitModel(character->UnitData->UnitId))
        m->UnitHPs.Set(character->CharacterId, BigAmount(1));
}

void WorldController::OnCharacterReceivedDamage(Character* damaged, Character* dealer,
                                                const BigAmount& damage) {
    if (damaged && damaged->IsHome && damaged->UnitData) {
        UnitModel* m = WorldModel.GetUnitModel(damaged->UnitData->UnitId);
        if (m && m->UnitHPs.Contains(damaged->CharacterId)) {
            if (damaged->Health <= BigAmount(0) || damaged->MaxHealth <= BigAmount(0))
                m->UnitHPs.Erase(damaged->CharacterId);
            else
                m->UnitHPs.Set(damaged->CharacterId, damaged->Health / damaged->MaxHealth);
        }
    }
    if (dealer && dealer->IsHome && dealer->UnitData) {
        BigAmount& total = WorldModel.DamageDictionary[dealer->UnitData->UnitId];
        total = total + damage;
    }
}

BigAmount WorldController::CrownReward(double base) const {
    if (!_economyController) return BigAmount();
    UserController* user = User();
    const int episode = user ? user->GetCurrentEpisode() : 1;
    return BigAmount(base) * _economyController->GetEpisodeCrownMultiplier(episode) *
           BigAmount(_economyController->GetIAPCrownMultipliers());
}

void WorldController::OnCharacterDied(Character* character) {
    if (!character) return;
    if (character->IsHome) {
        if (character->UnitData)
            if (UnitModel* m = WorldModel.GetUnitModel(character->UnitData->UnitId))
                m->UnitHPs.Erase(character->CharacterId);
        return;
    }
    if (!_economyController) return;
    const BigAmount gold = character->MaxHealth * BigAmount(_economyController->Workshop.CashKillMultiplier);
    const BigAmount crowns = CrownReward(_economyController->Workshop.CrownsKillBonusMultiplier);
    SetGold(Gold + gold);
    if (_gameType != ::GameType::Default) return;
    SetCrown(Crown + crowns);
    if (UserController* user = User()) user->SetCrown(user->GetCrown() + crowns);
}

void WorldController::OnTankHitDamage(const BigAmount& damage) {
    SetCrown(Crown + damage);
    SetGold(Gold + damage);
}

void WorldController::OnLevelCompleted() {
    if (_gameType != ::GameType::Default || !_economyController) return;
    const BigAmount crowns = CrownReward(_economyController->Workshop.CrownsLevelBonus);
    const BigAmount g = Gold + BigAmount(_economyController->Workshop.CashLevelBonusMultiplier);
    SetGold(g + g * BigAmount(_economyController->Workshop.InterestPerLevel * 0.01));
    SetCrown(Crown + crowns);
    if (UserController* user = User()) user->SetCrown(user->GetCrown() + crowns);
}
