#include "battle/WorldController.h"

#include <algorithm>

#include "battle/CreativeController.h"
#include "battle/CreativeUnitSelectPopup.h"
#include "battle/CreativeUnitsSelectPopup.h"
#include "battle/DungeonMobSpawner.h"
#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/RunSave.h"
#include "battle/RunShop.h"
#include "battle/SpawnController.h"
#include "combat/Character.h"
#include "combat/TankCharacter.h"
#include "core/GameState.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "services/AudioController.h"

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
}

// These events are static and the handlers capture this component, so the subscriptions must end
// with it.
void WorldController::OnDestroy() {
    _stateChanged.Reset();
    _characterSpawned.Reset();
    _characterDied.Reset();
    _characterDamaged.Reset();
    _tankHit.Reset();
    _levelCompleted.Reset();
}

void WorldController::ListenTo(LevelController& levels) {
    _levelCompleted = levels.LevelCompleted.Subscribe([this] { OnLevelCompleted(); });
}

void WorldController::Init(GameController* gameController) {
    _gameController = gameController;
    // Read again because the game type may have changed since Awake.
    _gameType = GameController::GameType;
    if (!gameController) return;
    _economyController = gameController->EconomyController;
    _gameplayUI = gameController->GameplayUI;
    _spawnController = gameController->SpawnController;
    // Dungeon enemies grow with the waves already started.
    if (_economyController && gameController->DungeonMobSpawner) {
        DungeonMobSpawner* spawner = gameController->DungeonMobSpawner;
        Ref<DungeonMobSpawner> handle(spawner);
        // The Ref is tested on each call, so the index falls back to 0 once the spawner is gone.
        _economyController->SetDungeonEnemyIndexSource([handle] { return handle ? handle->EnemyIndex : 0; });
    }
}

// --- Loading ---

void WorldController::LoadLevelData() {
    _isVerifiedStore = false;
    if (const UserController* user = User()) {
        const auto& best = user->GetCurrentUser().EpisodeHighestLevels;
        const size_t index = static_cast<size_t>(std::max(1, user->GetCurrentEpisode()) - 1);
        _bestAtStart = index < best.size() ? best[index] : 1;
    }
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
    const GameResources* resources = _context->GameResources;
    RunSave::Loaded loaded =
        RunSave::Load(KeyValueStore::Instance(), RunShop::ArmyLimit(_economyController), resources);
    if (!loaded.Model) {
        StartNewRun();
        return;
    }
    WorldModel = std::move(*loaded.Model);
    _isVerifiedStore = loaded.IsVerified;
}

void WorldController::LoadUnits() {
    // Copy the counts first: spawning raises events that may touch the models.
    std::vector<std::pair<int, int>> counts;
    for (const UnitModel& m : WorldModel.UnitModels) counts.emplace_back(m.UnitId, m.LivingCount());
    if (_spawnController)
        for (const auto& [unitId, count] : counts)
            if (count > 0) _spawnController->SpawnCharacter(true, unitId, count);
    // Health can be restored only after the spawn above, since it is written to the living
    // characters. The spawns happen before _isPlaying is set, so OnCharacterSpawned has not
    // overwritten the stored fractions with 1.
    if (_isVerifiedStore) {
        LoadUnitHps();
        // The amount stays the same; the call announces it to the listeners.
        SetGold(Gold);
    } else {
        SetGold(_economyController ? BigAmount(_economyController->Workshop.StartCash) : BigAmount());
    }
}

// Stored fractions are keyed by the character ids of the earlier session, so they are matched to
// the new characters by position. With stored entries 7: 0.5 and 9: 0.25, and new units 1 and 2 of
// 200 maximum health, the units get 100 and 50 health and the map becomes 1: 0.5 and 2: 0.25.
// Living units beyond the stored entries keep their spawn health and get no entry.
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
        // Replaced after the loop, because the loop is still walking the old map.
        m.UnitHPs = std::move(restored);
    }
}

// --- Currencies ---

void WorldController::SetGold(const BigAmount& gold) {
    // The field is set before the event, so a listener that reads Gold directly sees the same
    // amount as the one passed to it.
    WorldModel.Gold = gold;
    GoldChanged.Raise(gold);
    SaveWorldData();
}

void WorldController::SetCrown(const BigAmount& crown) {
    // Counts the crowns of this run alone and queues no save. The user's own balance is raised
    // separately by the reward handlers.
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
    // -1 means the kind is not in the army.
    return -1;
}

int WorldController::GetUpgradeLevel(int unitId, UpgradeType upgradeType) const {
    return WorldModel.GetUpgradeLevel(unitId, upgradeType);
}

BigAmount WorldController::GetDamageOfUnit(int unitId) const {
    // A kind that has dealt no damage yet reads as zero.
    return WorldModel.DamageDictionary.GetOr(unitId, BigAmount());
}

// --- Purchases ---

BigAmount WorldController::GetNewUnitCost() const {
    return RunShop::NewUnitCost(WorldModel);
}

BigAmount WorldController::GetUpgradeCost(int unitId, UpgradeType upgradeType) const {
    return RunShop::UpgradeCost(_economyController, unitId, upgradeType);
}

bool WorldController::CanSpawnUnit() const {
    // Strictly below the limit: with a limit of 20, an army of 19 has room and one of 20 has none.
    return WorldModel.ArmySize() < RunShop::ArmyLimit(_economyController);
}

std::vector<int> WorldController::GetLockedUnitIds() const {
    return RunShop::LockedUnitIds(WorldModel, _economyController);
}

bool WorldController::IsRunOver() const {
    // Without a game controller the run counts as still going, so purchases are not blocked.
    return _gameController && _gameController->CurrentState() == GameState::EndGame;
}

WorldController::PurchaseResult WorldController::AddNewUnit(int unitId) {
    Log::Info("WorldController AddNewUnit " + std::to_string(unitId));
    if (IsRunOver()) return PurchaseResult::RunEnded;
    const PurchaseResult result = RunShop::CheckNewUnit(WorldModel, _economyController, unitId, Gold);
    if (result == PurchaseResult::NotEnough)
        Log::Info("Error no gold WorldController AddNewUnit " + std::to_string(unitId));
    if (result != PurchaseResult::Success) return result;
    Log::Info("Success WorldController AddNewUnit " + std::to_string(unitId));
    const BigAmount cost = GetNewUnitCost();
    WorldModel.AddUnitId(unitId);
    SetGold(Gold - cost);
    if (_spawnController) _spawnController->SpawnCharacter(true, unitId, 1);
    SaveWorldData();
    return PurchaseResult::Success;
}

WorldController::PurchaseResult WorldController::BuyUpgrade(int unitId, UpgradeType upgradeType) {
    if (IsRunOver()) return PurchaseResult::RunEnded;
    const PurchaseResult result =
        RunShop::CheckUpgrade(WorldModel, _economyController, unitId, upgradeType, Gold);
    if (result != PurchaseResult::Success) return result;
    // Taken before the level goes up, since afterwards it would be the price of the following
    // purchase.
    const BigAmount cost = GetUpgradeCost(unitId, upgradeType);
    WorldModel.IncreaseUnitUpgradeLevel(unitId, upgradeType, 1);
    if (upgradeType == UpgradeType::Unit && _spawnController)
        _spawnController->SpawnCharacter(true, unitId, 1);
    // The level and the extra unit are in place by now, so buttons reacting to GoldChanged compute
    // the next price and see the army's new size.
    SetGold(Gold - cost);
    SaveWorldData();
    // Raised last, when the level, the gold and the queued save all agree.
    UnitUpgraded.Raise(unitId, upgradeType);
    return PurchaseResult::Success;
}

RunShop::UpgradeQuote WorldController::QuoteUpgrade(int unitId, UpgradeType upgradeType,
                                                    int maxLevels) const {
    if (IsRunOver()) return {};
    return RunShop::QuoteUpgrade(WorldModel, _economyController, unitId, upgradeType, Gold, maxLevels);
}

int WorldController::BuyUpgrades(int unitId, UpgradeType upgradeType, int maxLevels) {
    const int levels = QuoteUpgrade(unitId, upgradeType, maxLevels).Levels;
    int bought = 0;
    while (bought < levels && BuyUpgrade(unitId, upgradeType) == PurchaseResult::Success) ++bought;
    return bought;
}

void WorldController::SetUnlockDraw(const std::vector<int>& lastBallOrders, int lastBallOrderIndex) {
    WorldModel.LastBallOrders = lastBallOrders;
    WorldModel.LastBallOrderIndex = lastBallOrderIndex;
    SaveWorldData();
}

void WorldController::IncreaseDeadCount(int unitId) {
    // An id without a model is ignored and queues no save.
    if (UnitModel* m = WorldModel.GetUnitModel(unitId)) {
        m->DeadCount += 1;
        SaveWorldData();
    }
}

void WorldController::OnUpgradeButtonClicked(int unitId, UpgradeType upgradeType) {
    // Only passes the event on: no gold is taken and no level is raised here.
    UnitUpgraded.Raise(unitId, upgradeType);
}

// --- Saving ---

void WorldController::SaveWorldData() {
    // Gold and crowns change on every kill: a burst is written once, before the store is next used.
    if (!_stored.Save(WorldModel)) {
        Log::Error("Saving the run state failed: the persistence settings are not loaded");
        return;
    }
    _savePending = true;
}

void WorldController::ForceSaveLevelData() {
    if (!KeyValueStore::Instance().Flush()) Log::Error("Saving the run state to disk failed; will retry");
    _savePending = false;
    // Restarts the interval, so the next regular flush in Update waits the full FLUSH_INTERVAL.
    _lastFlushTime = Time::TimeSinceStart();
}

void WorldController::ClearLevelData() {
    // Clears the store only. WorldModel keeps its contents, so a later SaveWorldData would store
    // the run again.
    if (!RunSave::Clear(KeyValueStore::Instance()))
        Log::Error("Clearing the run state on disk failed; will retry");
    Log::Info(std::string(WORLD_KEY) + " clear finished.");
}

void WorldController::CheckCreative() {
    const CreativeController* creative = CreativeController::Active();
    if (!creative) return;
    if (creative->IsStartGoldEnabled()) SetGold(BigAmount(creative->Settings.StartGold));
    // The army is emptied before the spawns below, or the capture units would be removed along
    // with it. Both the order list and the models are cleared, and SpawnCreativeUnits adds the
    // kinds it needs again.
    if (creative->IsFirstWarriorDisabled()) {
        if (_spawnController) _spawnController->RemoveHomeArmy();
        WorldModel.UnitOrders.clear();
        WorldModel.UnitModels.clear();
        SaveWorldData();
    }
    if (creative->IsUnitsSelectPopupEnabled())
        for (const auto& [unitId, count] : CreativeUnitsSelectPopup::UnitCounts)
            SpawnCreativeUnits(unitId, count);
    if (creative->IsUnitSelectPopupEnabled())
        SpawnCreativeUnits(CreativeUnitSelectPopup::UnitId, creative->Settings.UnitCount);
}

void WorldController::SpawnCreativeUnits(int unitId, int count) {
    if (count <= 0 || !_spawnController) return;
    // The army limit holds in capture mode too: a larger ask is cut to the room left.
    const int limit = RunShop::ArmyLimit(_economyController);
    // Counts living units on the field. With a limit of 20 and 17 living, a request for 5 is cut
    // to 3; an army already over the limit gives 0 instead of a negative room.
    const int room = std::max(0, limit - _spawnController->LivingHomeCount());
    if (count > room) {
        Log::Info("Capture mode: " + std::to_string(count) + " units of kind " + std::to_string(unitId) +
                  " asked, the army limit of " + std::to_string(limit) + " leaves room for " +
                  std::to_string(room));
        count = room;
    }
    // The kind joins the run before its units spawn, so their health can be recorded. It is added
    // even when there is no room for a unit.
    if (!WorldModel.ContainsUnitId(unitId)) WorldModel.AddUnitId(unitId);
    if (count > 0) _spawnController->SpawnCharacter(true, unitId, count);
    SaveWorldData();
}

void WorldController::Update() {
    // Development shortcut: a pile of gold.
    if (Input::GetKeyDown(Key::G)) SetGold(Gold + BigAmount::FromMantissaExponent(10.0, 12));

    const double now = Time::TimeSinceStart();
    // A negative time means no flush has happened yet, so the first pending save goes out at once.
    // After a flush at 10.0 seconds, a save made at 11.0 waits until 13.0.
    if (_savePending && (_lastFlushTime < 0 || now - _lastFlushTime >= FLUSH_INTERVAL)) {
        // A failed flush stays pending in the store and in here, and is tried again a cadence later.
        _savePending = !KeyValueStore::Instance().Flush();
        if (_savePending) Log::Error("Saving the run state to disk failed; will retry");
        // Set after a failure too, so a failing disk is tried once per interval and not on every
        // frame.
        _lastFlushTime = now;
    }
}

// --- Battle events ---

void WorldController::OnStateChanged(GameState state) {
    if (state == GameState::Loaded) {
        LoadUnits();
    } else if (state == GameState::Playing) {
        _isPlaying = true;
        // The capture set-up is the start of a recording: a resume after a pause continues it with
        // the gold and the army as they stand.
        if (!_isCreativeApplied) {
            _isCreativeApplied = true;
            CheckCreative();
        }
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
        // Only units that already have an entry are updated. The entry holds a share of maximum
        // health, so 30 of 120 is stored as 0.25. A unit at zero health loses its entry, and the
        // check on MaxHealth also prevents a division by zero. Nothing is saved here; the change
        // goes out with the next SaveWorldData.
        if (m && m->UnitHPs.Contains(damaged->CharacterId)) {
            if (damaged->Health <= BigAmount(0) || damaged->MaxHealth <= BigAmount(0))
                m->UnitHPs.Erase(damaged->CharacterId);
            else
                m->UnitHPs.Set(damaged->CharacterId, damaged->Health / damaged->MaxHealth);
        }
    }
    if (dealer && dealer->IsHome && dealer->UnitData) {
        // Damage is added up per kind, so it survives the death of the unit that dealt it.
        BigAmount& total = WorldModel.DamageDictionary[dealer->UnitData->UnitId];
        total = total + damage;
    }
}

BigAmount WorldController::CrownReward(double base) const {
    if (!_economyController) return BigAmount();
    const int episode = User()->GetCurrentEpisode();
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
    const CreativeController* creative = CreativeController::Active();
    if (!(creative && creative->IsKillRewardDisabled())) SetGold(Gold + gold);
    if (_gameType != ::GameType::Default) return;
    SetCrown(Crown + crowns);
    User()->SetCrown(User()->GetCrown() + crowns);
    if (auto* audio = AudioController::Shared()) audio->PlayOneShot(audio->AudioBonus);
}

void WorldController::OnTankHitDamage(const BigAmount& damage) {
    // Each point of damage pays one crown and one gold in every game type. The crowns go to the
    // run's count, not to the user's balance.
    SetCrown(Crown + damage);
    SetGold(Gold + damage);
}

void WorldController::OnLevelCompleted() {
    if (_gameType != ::GameType::Default || !_economyController) return;
    const BigAmount crowns = CrownReward(_economyController->Workshop.CrownsLevelBonus);
    const BigAmount g = Gold + BigAmount(_economyController->Workshop.CashLevelBonusMultiplier);
    SetGold(g + g * BigAmount(_economyController->Workshop.InterestPerLevel * 0.01));
    SetCrown(Crown + crowns);
    User()->SetCrown(User()->GetCrown() + crowns);
    PayMilestone();
}

void WorldController::PayMilestone() {
    static_assert(GameResources::EPISODE_LEVELS == LevelController::EPISODE_LEVELS);
    const GameResources* resources = _context->GameResources;
    const UserController* user = User();
    const int reached = GetLevel();
    if (!resources || !user || reached <= _bestAtStart) return;
    const size_t index = static_cast<size_t>(std::max(1, user->GetCurrentEpisode()) - 1);
    if (index >= resources->EpisodeDatas().size()) return;
    for (const EpisodeMilestone& milestone : resources->EpisodeDatas()[index].Milestones) {
        if (milestone.Level != reached) continue;
        SetGold(Gold + milestone.Gold);
        Log::Info("Level " + std::to_string(reached) + " reached for the first time: reward " +
                  Methods::Notate(milestone.Gold, 2) + " gold");
        MilestonePaid.Raise(reached, milestone.Gold);
        return;
    }
}
