#pragma once
// Turns levels, orders and tuning values into prices and stats: in-run gold prices, player and enemy
// stats, episode/level/event growth, crown factors, and workshop, potion and card prices and values. Also
// holds the permanent modifiers that cards, potions and workshop levels produce, and the game speed.

#include <functional>

#include "core/GameType.h"
#include "economy/BigAmount.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class ConfigController;
class GameResources;
class RunEconomySource;
struct User;
class UserController;
struct CardData;
struct PotionUnitUpgradeData;
struct UnitData;
struct WorkshopUpgradeData;

class EconomyController : public Component {
public:
    /// Raised by SetGameSpeed with the new speed.
    static Event<float> GameSpeedChanged;

    // Workshop and card modifiers. Chances and decreases are percentages.
    double PowerMultiplier = 1;
    double AttackSpeedMultiplier = 1;
    double CriticalChance = 0;
    double CriticalFactorMultiplier = 1;
    double MoveSpeedMultiplier = 1;
    double AttackRangeMultiplier = 1;
    double ProjectileSpeedMultiplier = 1;
    double AreaDamageRadiusMultiplier = 1;
    double RicochetChance = 0;
    double RicochetCount = 1;
    double MultishotChance = 0;
    double MultishotCount = 1;
    double HealthMultiplier = 1;
    double HealthRegen = 0;
    double DefensePercentage = 0;
    double DefenseAbsolute = 0;
    double KnockbackChance = 0;
    double KnockbackForce = 1;
    double ReviveChance = 0;
    double MaxUnitCount = 20;
    double CashKillMultiplier = 1;
    double CashLevelBonusMultiplier = 1;
    double CrownsKillBonusMultiplier = 1;
    double CrownsLevelBonus = 0;
    double PowerCostDecrease = 1;
    double HealthCostDecrease = 1;
    double AttackSpeedCostDecrease = 1;
    double UnitCostDecrease = 1;
    double StartCash = 0;
    double InterestPerLevel = 0;

    // Card multipliers.
    double CardAttackMultiplier = 1;
    double CardAttackSpeedMultiplier = 1;
    double CardHealthMultiplier = 1;
    double CardHealthRegenMultiplier = 1;
    double CardRangeMultiplier = 1;
    double CardCashMultiplier = 1;
    double CardCrownsMultiplier = 1;
    double CardCriticalChanceMultiplier = 1;
    double CardDefenseMultiplier = 1;
    double CardAbsoluteDefenseMultiplier = 1;
    double CardMaxUnitAddition = 0;

    // Potion values, per player unit kind (0 Warrior, 1 Archer, 2 Blade, 3 Wizard, 4 Healer).
    BigAmount WarriorPowerMultiplier = BigAmount(1);
    BigAmount WarriorHealthMultiplier = BigAmount(1);
    BigAmount WarriorSplashDamage = BigAmount(0);
    BigAmount WarriorShieldInterval = BigAmount(0);
    BigAmount WarriorShieldPercentage = BigAmount(20);
    BigAmount ArcherPowerMultiplier = BigAmount(1);
    BigAmount ArcherHealthMultiplier = BigAmount(1);
    BigAmount ArcherTimeBombInterval = BigAmount(0);
    BigAmount ArcherTimeBombAreaRadius = BigAmount(1);
    BigAmount ArcherTimeBombDamagePercentage = BigAmount(0);
    BigAmount BladePowerMultiplier = BigAmount(1);
    BigAmount BladeHealthMultiplier = BigAmount(1);
    BigAmount BladeSplashDamage = BigAmount(0);
    BigAmount BladeStunInterval = BigAmount(0);
    BigAmount BladeStunDuration = BigAmount(0.2);
    BigAmount WizardPowerMultiplier = BigAmount(1);
    BigAmount WizardHealthMultiplier = BigAmount(1);
    BigAmount WizardPoisonInterval = BigAmount(0);
    BigAmount WizardPoisonPower = BigAmount(1);
    BigAmount WizardStunInterval = BigAmount(0);
    BigAmount WizardStunDuration = BigAmount(0.2);
    BigAmount HealerPowerMultiplier = BigAmount(1);
    BigAmount HealerHealthMultiplier = BigAmount(1);
    BigAmount HealerTeamHealInterval = BigAmount(0);
    BigAmount HealerTeamHealPower = BigAmount(1);

    /// Battle speed factor; 1 in every new scene.
    float GameSpeed = 1.0f;

    // --- Wiring ---
    /// Takes the registry's catalogue, profile owner and tuning values, then computes the modifiers once.
    /// The scene's controller set-up calls this right after creating the controller.
    void SetCollaborators(GameResources* resources, UserController* userController, ConfigController* config);
    /// Gameplay scene only: the run's world (must live as long as this controller, both belong to the
    /// scene), the run's type, and for dungeon runs the spawner's count of started waves.
    void Init(const RunEconomySource* world, GameType gameType, std::function<int()> dungeonEnemyIndex = {});
    void SetWorld(const RunEconomySource* world) { _world = world; }
    void SetGameType(GameType gameType) { _gameType = gameType; }
    GameType GetGameType() const { return _gameType; }
    void SetDungeonEnemyIndexSource(std::function<int()> enemyIndex) {
        _dungeonEnemyIndex = std::move(enemyIndex);
    }
    /// The capture mode's switch that stops power and health from growing with the unit order.
    void SetOrderMultiplierSwitch(std::function<bool()> isOrderMultiplierOff) {
        _isOrderMultiplierOff = std::move(isOrderMultiplierOff);
    }

    // --- In-run prices and stats ---
    /// Gold price of the next purchase of `upgradeType` for a unit kind.
    BigAmount GetUpgradeCost(int unitId, UpgradeType upgradeType) const;
    /// The same price for a kind at upgrade level `level` and order `order`.
    BigAmount GetUpgradeCostAt(int level, int order, UpgradeType upgradeType) const;
    /// Prices below 1000 are cut to whole numbers.
    static BigAmount RoundCost(const BigAmount& cost);
    float GetCostBase(UpgradeType upgradeType) const;
    float GetCostGrowthRate(UpgradeType upgradeType) const;
    /// The price decrease in percent for the type (1 for a type outside the four).
    double GetCostDecrease(UpgradeType upgradeType) const;

    /// A player unit kind's current stat (its count for Unit).
    BigAmount GetUpgradeValue(int unitId, UpgradeType upgradeType) const;
    /// The same stat for a kind at `level` and `order`.
    BigAmount GetUpgradeValueAt(const UnitData& unitData, int level, int order,
                                UpgradeType upgradeType) const;
    float GetUnitBaseValue(const UnitData& unitData, UpgradeType upgradeType) const;
    float GetUpgradeValueGrowthRate(UpgradeType upgradeType) const;
    /// UnitOrderValueMultiplier ^ order for power and health, 1 otherwise (and under the capture switch).
    float GetUnitOrderValueMultiplier(int unitOrder, UpgradeType upgradeType) const;
    /// UnitOrderCostMultiplier ^ order.
    double GetUnitOrderCostMultiplier(int unitOrder) const;

    /// An enemy's stat of a unit kind at the run's level and the profile's episode (level number for Unit).
    BigAmount GetMobUnitValue(int unitId, UpgradeType upgradeType) const;
    /// The same at an explicit level and episode, with the event factor given.
    BigAmount GetMobUnitValueAt(const UnitData& unitData, int level, int episode, UpgradeType upgradeType,
                                const BigAmount& eventMultiplier) const;
    BigAmount GetLevelGrowthFactor(int episode, int level) const;
    BigAmount GetEpisodeGrowthFactor(int episode) const;
    /// 1 outside the dungeon event.
    BigAmount GetDungeonMultiplier() const;
    /// The dungeon factor for a tier, a dungeon stage and a count of started waves.
    BigAmount GetDungeonMultiplierAt(int highestTier, int dungeonLevel, int enemyIndex) const;
    /// 1 outside the boss event.
    BigAmount GetBossMultiplier() const;
    static BigAmount GetBossMultiplierAt(int highestTier, int bossLevel);

    // --- Crowns ---
    BigAmount GetEpisodeCrownMultiplier(int episode) const;
    /// 3 for the epic pack x 2 for the starter pack x 1.5 for ad removal.
    double GetIAPCrownMultipliers() const;

    // --- Menu prices and values ---
    /// Crown price of the next workshop level when the upgrade is at `level`.
    BigAmount GetWorkshopUpgradeCost(int level, const WorkshopUpgradeData& prestigeBadgeData) const;
    static BigAmount GetWorkshopUpgradeValue(int level, const WorkshopUpgradeData& workshopUpgradeData);
    /// Potion price of the next level of the upgrade at position `order` in its kind's list.
    static BigAmount GetPotionUpgradeCost(int level, int order);
    static BigAmount GetPotionUpgradeValue(int level, const PotionUnitUpgradeData& data);
    /// The card's value at a card level (stars - 1).
    static BigAmount GetCardValue(int level, const CardData& cardData);

    /// Stores the speed and raises GameSpeedChanged.
    void SetGameSpeed(float gameSpeed);

    /// Folds the profile's cards, potions and workshop levels into the modifier fields.
    void UpdateMultipliers();

    /// The potion field of a player unit kind's power or health (1 for other ids).
    const BigAmount& GetPotionPowerMultiplier(int unitId) const;
    const BigAmount& GetPotionHealthMultiplier(int unitId) const;

private:
    const ConfigController& Config() const;
    const User& CurrentUser() const;
    void ResetModifiers();
    void ApplyCards();
    void ApplyPotions();
    void ApplyWorkshop();

    Ref<GameResources> _resources;
    Ref<UserController> _userController;
    Ref<ConfigController> _config;
    const RunEconomySource* _world = nullptr;
    std::function<int()> _dungeonEnemyIndex;
    std::function<bool()> _isOrderMultiplierOff;
    GameType _gameType = GameType::Default;
};
