#pragma once
// The economy's formulas as plain functions of the catalogue, the tuning values, the profile,
// the permanent modifiers and the run's economy source: in-run gold prices, player and enemy
// stats, episode, level and event growth, crown factors, and workshop, potion and card prices
// and values. No engine is needed to use it: tools, the simulator and tests call it directly;
// the scene's `EconomyController` wires it up.

#include <array>
#include <functional>

#include "core/GameType.h"
#include "economy/BigAmount.h"
#include "economy/CardModifiers.h"
#include "economy/PotionModifiers.h"
#include "economy/PotionTable.h"
#include "economy/UpgradeType.h"
#include "economy/WorkshopModifiers.h"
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

class EconomyRules {
public:
    // Permanent modifiers, folded from the profile by FoldModifiers.
    WorkshopModifiers Workshop;
    CardModifiers Cards;
    /// Potion values by player unit id.
    PotionTable Potions;

    /// The catalogue, profile owner and tuning values the formulas read; any may be null (no
    /// catalogue: empty stats; no profile: a fresh one; no tuning: the built-in defaults).
    void SetSources(GameResources* resources, UserController* userController, ConfigController* config);
    /// The run the in-run formulas read (levels and counts), which must outlive these rules.
    void SetWorld(const RunEconomySource* world) { _world = world; }
    /// The catalogue's number of player unit kinds; 0 without a catalogue.
    int TotalUnit() const;
    /// The catalogue the stats come from, or null.
    const GameResources* Resources() const;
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

    /// Folds the profile's cards, potions and workshop levels into the modifiers.
    void FoldModifiers();

    /// A player unit kind's potion values (the defaults for any other id).
    const PotionModifiers& Potion(int unitId) const;
    /// The potion field of a player unit kind's power or health (1 for other ids).
    const BigAmount& GetPotionPowerMultiplier(int unitId) const;
    const BigAmount& GetPotionHealthMultiplier(int unitId) const;

protected:
    const ConfigController& Config() const;
    const User& CurrentUser() const;

    Ref<GameResources> _resources;
    Ref<UserController> _userController;
    Ref<ConfigController> _config;
    const RunEconomySource* _world = nullptr;
    std::function<int()> _dungeonEnemyIndex;
    std::function<bool()> _isOrderMultiplierOff;
    GameType _gameType = GameType::Default;

private:
    void ResetModifiers();
    void ApplyCards();
    void ApplyPotions();
    void ApplyWorkshop();
};
