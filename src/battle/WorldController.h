#pragma once
// Owns the state of one run (army, gold, level reached, damage dealt, rewards earned), pays the
// battle's rewards, carries out the purchases the run's shop (`RunShop`) allows, restores the army
// when the scene starts, and keeps the run state in the store (`RunSave`) so that an interrupted
// default run can be resumed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "battle/RunSave.h"
#include "battle/RunShop.h"
#include "battle/WorldModel.h"
#include "combat/Battlefield.h"
#include "core/GameType.h"
#include "economy/BigAmount.h"
#include "economy/DeferredRecord.h"
#include "economy/RunEconomySource.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

enum class GameState;
class Character;
class EconomyController;
class GameController;
class LevelController;
class GameResources;
class GameplayUI;
class SpawnController;
class UserController;

class WorldController : public Component, public RunEconomySource {
public:
    explicit WorldController(BattleContextPtr context) : _context(std::move(context)) {}

    static constexpr const char* WORLD_KEY = RunSave::WORLD_KEY;
    static constexpr const char* WORLD_HASH_KEY = RunSave::WORLD_HASH_KEY;
    /// Seconds between two disk flushes of the run state at most.
    static constexpr double FLUSH_INTERVAL = 3.0;

    /// The run's gold, crowns and potions changed (the new amount).
    Event<BigAmount> GoldChanged;
    Event<BigAmount> CrownChanged;
    Event<BigAmount> PotionChanged;
    /// An episode's one-time reward for reaching a level for the first time was paid (level, gold).
    Event<int, BigAmount> MilestonePaid;
    static inline Event<int, UpgradeType>& UnitUpgraded = Battlefield::UnitUpgraded;

    using PurchaseResult = RunShop::PurchaseResult;
    static const char* PurchaseResultName(PurchaseResult result) {
        return RunShop::PurchaseResultName(result);
    }

    /// The run state; an empty placeholder (no units, no gold) until LoadLevelData.
    ::WorldModel WorldModel;
    /// The run's gold (the run state's own field).
    BigAmount& Gold = WorldModel.Gold;
    /// Crowns, potions and gems earned in this run; not stored.
    BigAmount Crown;
    BigAmount Potion;
    int EventRewardGem = 0;

    void Init(GameController* gameController);
    /// Pays the level bonus whenever `levels` announces a cleared level; the scene builder wires it
    /// as soon as both exist, before the HUD listens.
    void ListenTo(LevelController& levels);
    /// The catalogue the run's units and prices come from.
    const GameResources& GetGameResources() const { return *_context->GameResources; }
    /// Prepares the run state for the current game type.
    void LoadLevelData();
    void LoadDefaultGame();
    /// Spawns the army from the run state and sets the starting gold.
    void LoadUnits();
    void LoadUnitHps();

    void SetGold(const BigAmount& gold);
    void SetCrown(const BigAmount& crown);
    void SetPotion(const BigAmount& potion);

    std::vector<UnitModel>& GetUnitModels() { return WorldModel.UnitModels; }
    const ::WorldModel& GetWorldModel() const { return WorldModel; }
    int GetUnitOrder(int unitId) const override;
    int GetUpgradeLevel(int unitId, UpgradeType upgradeType) const override;
    int GetLevel() const override { return WorldModel.Level; }
    BigAmount GetDamageOfUnit(int unitId) const;

    // --- Purchases (HUD buttons, army panel and the simulator call these) ---
    /// Gold price of the next new kind: 250 x 10^(kinds in the army).
    BigAmount GetNewUnitCost() const;
    /// Gold price of the next purchase of `upgradeType` for a kind in the army.
    BigAmount GetUpgradeCost(int unitId, UpgradeType upgradeType) const;
    /// The army's size is below MaxUnitCount (truncated).
    bool CanSpawnUnit() const;
    /// Buys a new kind when the gold covers its price and the army has room for its first unit:
    /// pays, adds it to the army, spawns one unit and saves.
    PurchaseResult AddNewUnit(int unitId);
    /// Buys one level of `upgradeType` for a kind in the army (an extra unit for Unit): pays, spawns
    /// for Unit, saves and raises UnitUpgraded.
    PurchaseResult BuyUpgrade(int unitId, UpgradeType upgradeType);
    /// What a tap buying up to `maxLevels` levels comes to now (RunShop::QuoteUpgrade on this run).
    RunShop::UpgradeQuote QuoteUpgrade(int unitId, UpgradeType upgradeType, int maxLevels) const;
    /// Buys up to `maxLevels` levels one after the other, each at its own price and each a purchase of
    /// its own (paid, spawned for Unit, saved, UnitUpgraded raised); returns how many were bought.
    int BuyUpgrades(int unitId, UpgradeType upgradeType, int maxLevels);
    /// Kinds that could still be unlocked, in id order.
    std::vector<int> GetLockedUnitIds() const;
    /// Stores the unlock popup's latest offer and saves.
    void SetUnlockDraw(const std::vector<int>& lastBallOrders, int lastBallOrderIndex);
    /// A unit of the kind was lost for good (the spawn controller's call).
    void IncreaseDeadCount(int unitId);
    /// Relays an upgrade bought elsewhere as UnitUpgraded.
    void OnUpgradeButtonClicked(int unitId, UpgradeType upgradeType);

    // --- Saving ---
    void SaveWorldData();
    void ForceSaveLevelData();
    void ClearLevelData();
    bool IsSavePending() const { return _savePending; }
    double LastFlushTime() const { return _lastFlushTime; }
    /// The stored run state came with a matching hash (gold and health are restored).
    bool IsVerifiedStore() const { return _isVerifiedStore; }
    /// Applies the capture mode's options on every resume; nothing without capture mode.
    void CheckCreative();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- Event handlers ---
    void OnStateChanged(GameState state);
    void OnCharacterSpawned(Character* character);
    void OnCharacterDied(Character* character);
    void OnCharacterReceivedDamage(Character* damaged, Character* dealer, const BigAmount& damage);
    void OnTankHitDamage(const BigAmount& damage);
    void OnLevelCompleted();

    /// Why a stored run state cannot be played (unknown kind, impossible counts...), or "" when it can.
    static std::string ValidateStored(const ::WorldModel& model, int maxUnitCount,
                                      const GameResources& resources) {
        return RunSave::Validate(model, maxUnitCount, resources);
    }

private:
    UserController* User() const { return _context->UserController; }
    bool IsRunOver() const;
    BigAmount CrownReward(double base) const;
    /// Pays the episode's milestone for the level just reached, if it lies past the best at the run's start.
    void PayMilestone();
    /// The episode's best level when this battle began (milestones are paid only past it).
    int _bestAtStart = 0;
    /// Adds the kind to the run if absent and spawns `count` home units of it (capture mode).
    void SpawnCreativeUnits(int unitId, int count);
    /// Starting a fresh run state after a stored one could not be used.
    void StartNewRun();

    BattleContextPtr _context;
    GameController* _gameController = nullptr;
    EconomyController* _economyController = nullptr;
    GameplayUI* _gameplayUI = nullptr;
    SpawnController* _spawnController = nullptr;
    ::GameType _gameType = ::GameType::Default;
    bool _savePending = false;
    DeferredRecord<::WorldModel> _stored{RunSave::WORLD_KEY, RunSave::WORLD_HASH_KEY,
                                         [](const ::WorldModel& model) { return model.ToJson(); }};
    double _lastFlushTime = -1.0;
    bool _isVerifiedStore = false;
    bool _isPlaying = false;
    bool _isCreativeApplied = false;
    Subscription _stateChanged;
    Subscription _characterSpawned;
    Subscription _characterDied;
    Subscription _characterDamaged;
    Subscription _tankHit;
    Subscription _levelCompleted;
};
