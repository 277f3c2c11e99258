#include "economy/EconomyController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "economy/CardData.h"
#include "economy/CardEnum.h"
#include "economy/ConfigController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/PotionUpgrade.h"
#include "economy/RunEconomySource.h"
#include "economy/UnitData.h"
#include "economy/User.h"
#include "economy/UserController.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"
#include "platform/log/Log.h"

Event<float> EconomyController::GameSpeedChanged;

namespace {
const BigAmount ONE(1);
const BigAmount THOUSAND(1000);
// Constants the formulas were tuned with in single precision.
constexpr float PERCENT = 0.01f;
constexpr float DUNGEON_WAVE_GROWTH = 1.02f;
constexpr float BOSS_STAGE_GROWTH = 1.8f;
constexpr double EVENT_TIER_EXPONENT = 1.5;
constexpr float UNKNOWN_TYPE_VALUE = 3.0f;
constexpr int POTION_COST_BASE = 400;

std::string RealText(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

void EconomyController::SetCollaborators(GameResources* resources, UserController* userController,
                                         ConfigController* config) {
    _resources = resources;
    _userController = userController;
    _config = config;
    UpdateMultipliers();
}

void EconomyController::Init(const RunEconomySource* world, GameType gameType,
                             std::function<int()> dungeonEnemyIndex) {
    _world = world;
    _gameType = gameType;
    _dungeonEnemyIndex =
        gameType == GameType::EventDungeon ? std::move(dungeonEnemyIndex) : std::function<int()>{};
}

const ConfigController& EconomyController::Config() const {
    if (ConfigController* config = _config.Get()) return *config;
    // Without the registry's controller (tools, the menu in isolation) the built-in defaults apply.
    static const ConfigController DEFAULTS;
    return DEFAULTS;
}

const User& EconomyController::CurrentUser() const {
    if (UserController* user = _userController.Get()) return user->GetCurrentUser();
    static const User FRESH;
    return FRESH;
}

// ---------------------------------------------------------------------------------------------------------
// In-run prices

BigAmount EconomyController::RoundCost(const BigAmount& cost) {
    return cost < THOUSAND ? cost.Floor() : cost;
}

float EconomyController::GetCostBase(UpgradeType upgradeType) const {
    const ConfigController& c = Config();
    switch (upgradeType) {
        case UpgradeType::Unit:
            return c.BaseUnitCost;
        case UpgradeType::Power:
            return c.BasePowerCost;
        case UpgradeType::Health:
            return c.BaseHealthCost;
        case UpgradeType::AttackSpeed:
            return c.BaseAttackSpeedCost;
    }
    return UNKNOWN_TYPE_VALUE;
}

float EconomyController::GetCostGrowthRate(UpgradeType upgradeType) const {
    const ConfigController& c = Config();
    switch (upgradeType) {
        case UpgradeType::Unit:
            return c.UnitCostGrowthFactor;
        case UpgradeType::Power:
            return c.PowerCostGrowthFactor;
        case UpgradeType::Health:
            return c.HealthCostGrowthFactor;
        case UpgradeType::AttackSpeed:
            return c.AttackSpeedCostGrowthFactor;
    }
    return UNKNOWN_TYPE_VALUE;
}

double EconomyController::GetCostDecrease(UpgradeType upgradeType) const {
    switch (upgradeType) {
        case UpgradeType::Unit:
            return UnitCostDecrease;
        case UpgradeType::Power:
            return PowerCostDecrease;
        case UpgradeType::Health:
            return HealthCostDecrease;
        case UpgradeType::AttackSpeed:
            return AttackSpeedCostDecrease;
    }
    return 1.0;
}

double EconomyController::GetUnitOrderCostMultiplier(int unitOrder) const {
    return std::pow(static_cast<double>(Config().UnitOrderCostMultiplier), static_cast<double>(unitOrder));
}

BigAmount EconomyController::GetUpgradeCost(int unitId, UpgradeType upgradeType) const {
    int level = _world ? _world->GetUpgradeLevel(unitId, upgradeType) : 0;
    int order = _world ? _world->GetUnitOrder(unitId) : 0;
    return GetUpgradeCostAt(level, order, upgradeType);
}

BigAmount EconomyController::GetUpgradeCostAt(int level, int order, UpgradeType upgradeType) const {
    double orderFactor = GetUnitOrderCostMultiplier(order);
    double reduction = GetCostDecrease(upgradeType) * static_cast<double>(PERCENT);
    return RoundCost(BigAmount(GetCostBase(upgradeType)) *
                     BigAmount(GetCostGrowthRate(upgradeType)).Pow(level) *
                     BigAmount(orderFactor * (1.0 - reduction)));
}

// ---------------------------------------------------------------------------------------------------------
// Player unit stats

float EconomyController::GetUnitBaseValue(const UnitData& unitData, UpgradeType upgradeType) const {
    switch (upgradeType) {
        case UpgradeType::Power:
            return unitData.BasePower;
        case UpgradeType::Health:
            return unitData.BaseHealth;
        case UpgradeType::AttackSpeed:
            return unitData.BaseAttackSpeed;
        case UpgradeType::Unit:
            break;
    }
    return UNKNOWN_TYPE_VALUE;
}

float EconomyController::GetUpgradeValueGrowthRate(UpgradeType upgradeType) const {
    const ConfigController& c = Config();
    switch (upgradeType) {
        case UpgradeType::Power:
            return c.PowerValueGrowthFactor;
        case UpgradeType::Health:
            return c.HealthValueGrowthFactor;
        case UpgradeType::AttackSpeed:
            return c.AttackSpeedValueGrowthFactor;
        case UpgradeType::Unit:
            break;
    }
    return UNKNOWN_TYPE_VALUE;
}

float EconomyController::GetUnitOrderValueMultiplier(int unitOrder, UpgradeType upgradeType) const {
    if (upgradeType != UpgradeType::Power && upgradeType != UpgradeType::Health) return 1.0f;
    if (_isOrderMultiplierOff && _isOrderMultiplierOff()) return 1.0f;
    return static_cast<float>(
        std::pow(static_cast<double>(Config().UnitOrderValueMultiplier), static_cast<double>(unitOrder)));
}

BigAmount EconomyController::GetUpgradeValue(int unitId, UpgradeType upgradeType) const {
    int level = _world ? _world->GetUpgradeLevel(unitId, upgradeType) : 0;
    if (upgradeType == UpgradeType::Unit) return BigAmount(level);
    int order = _world ? _world->GetUnitOrder(unitId) : 0;
    if (!_resources) return BigAmount();
    return GetUpgradeValueAt(_resources->GetUnitData(unitId), level, order, upgradeType);
}

BigAmount EconomyController::GetUpgradeValueAt(const UnitData& unitData, int level, int order,
                                               UpgradeType upgradeType) const {
    double valueMultiplier = 1.0;
    switch (upgradeType) {
        case UpgradeType::Unit:
            return BigAmount(level);
        case UpgradeType::Power:
            valueMultiplier = PowerMultiplier;
            break;
        case UpgradeType::Health:
            valueMultiplier = HealthMultiplier;
            break;
        case UpgradeType::AttackSpeed:
            valueMultiplier = AttackSpeedMultiplier;
            break;
    }
    float orderMultiplier = GetUnitOrderValueMultiplier(order, upgradeType);
    return BigAmount(GetUnitBaseValue(unitData, upgradeType)) *
           BigAmount(GetUpgradeValueGrowthRate(upgradeType)).Pow(level) *
           BigAmount(valueMultiplier * static_cast<double>(orderMultiplier));
}

// ---------------------------------------------------------------------------------------------------------
// Enemy stats and growth

BigAmount EconomyController::GetMobUnitValue(int unitId, UpgradeType upgradeType) const {
    int level = _world ? _world->GetLevel() : 1;
    int episode = CurrentUser().CurrentEpisode;
    if (upgradeType == UpgradeType::Unit) return BigAmount(level);
    if (!_resources) return BigAmount();
    BigAmount eventMultiplier;
    if (upgradeType == UpgradeType::Health || upgradeType == UpgradeType::Power)
        eventMultiplier = GetDungeonMultiplier() * GetBossMultiplier();
    return GetMobUnitValueAt(_resources->GetUnitData(unitId), level, episode, upgradeType, eventMultiplier);
}

BigAmount EconomyController::GetMobUnitValueAt(const UnitData& unitData, int level, int episode,
                                               UpgradeType upgradeType,
                                               const BigAmount& eventMultiplier) const {
    switch (upgradeType) {
        case UpgradeType::Unit:
            return BigAmount(level);
        case UpgradeType::AttackSpeed:
            return BigAmount(unitData.BaseAttackSpeed);
        case UpgradeType::Health:
        case UpgradeType::Power: {
            BigAmount health = BigAmount(level + episode - 2) + BigAmount(unitData.BaseHealth) *
                                                                    GetLevelGrowthFactor(episode, level - 1) *
                                                                    GetEpisodeGrowthFactor(episode);
            health = health * eventMultiplier;
            if (upgradeType == UpgradeType::Health) return health;
            // A kind without health has no power either (the quotient would be undefined).
            if (unitData.BaseHealth == 0.0f) return BigAmount();
            return health * BigAmount(unitData.BasePower / unitData.BaseHealth);
        }
    }
    return BigAmount();
}

BigAmount EconomyController::GetLevelGrowthFactor(int episode, int level) const {
    const ConfigController& c = Config();
    const EpisodeDifficultyJSON* entry = c.DifficultyJSON.ForEpisode(episode);
    float factor = entry ? entry->LGF : c.LevelGrowthFactor;
    return BigAmount(factor).Pow(level);
}

BigAmount EconomyController::GetEpisodeGrowthFactor(int episode) const {
    const ConfigController& c = Config();
    if (const EpisodeDifficultyJSON* entry = c.DifficultyJSON.ForEpisode(episode))
        return BigAmount(entry->EGF);
    // Episodes count from 1; a stored 0 or less would take the root of a negative number.
    float steps = static_cast<float>(std::max(episode - 1, 0));
    return BigAmount(c.EpisodeGrowthFactor).Pow(static_cast<double>(std::sqrt(steps)));
}

BigAmount EconomyController::GetDungeonMultiplier() const {
    if (_gameType != GameType::EventDungeon) return ONE;
    const User& user = CurrentUser();
    int enemyIndex = _dungeonEnemyIndex ? _dungeonEnemyIndex() : 0;
    return GetDungeonMultiplierAt(user.HighestEventDungeonTier, user.EventDungeonLevel, enemyIndex);
}

BigAmount EconomyController::GetDungeonMultiplierAt(int highestTier, int dungeonLevel, int enemyIndex) const {
    BigAmount startHp = ONE;
    const auto* stages = _resources ? &_resources->DungeonEventDatas() : nullptr;
    if (stages && !stages->empty()) {
        int last = static_cast<int>(stages->size()) - 1;
        if (dungeonLevel < 0 || dungeonLevel > last)
            Log::Error("Dungeon stage " + std::to_string(dungeonLevel) + " is outside the " +
                       std::to_string(stages->size()) + " stages; using the nearest one");
        startHp = (*stages)[static_cast<size_t>(std::clamp(dungeonLevel, 0, last))].StartHP;
    } else {
        Log::Error("No dungeon stages in the catalogue; dungeon strength factor is 1");
    }
    return BigAmount(highestTier).Pow(EVENT_TIER_EXPONENT) * startHp *
           BigAmount(DUNGEON_WAVE_GROWTH).Pow(enemyIndex);
}

BigAmount EconomyController::GetBossMultiplier() const {
    if (_gameType != GameType::EventBoss) return ONE;
    const User& user = CurrentUser();
    return GetBossMultiplierAt(user.HighestEventBossTier, user.EventBossLevel);
}

BigAmount EconomyController::GetBossMultiplierAt(int highestTier, int bossLevel) {
    return BigAmount(highestTier).Pow(EVENT_TIER_EXPONENT) * BigAmount(BOSS_STAGE_GROWTH).Pow(bossLevel);
}

// ---------------------------------------------------------------------------------------------------------
// Crowns

BigAmount EconomyController::GetEpisodeCrownMultiplier(int episode) const {
    float factor = Config().EpisodeCrownGrowthFactor * static_cast<float>(episode - 1) + 1.0f;
    return BigAmount(factor);
}

double EconomyController::GetIAPCrownMultipliers() const {
    const User& user = CurrentUser();
    double multiplier = user.IsEpicPackBought ? 3.0 : 1.0;
    if (user.IsStarterPackBought) multiplier *= 2.0;
    if (user.IsRemoveAdsBought) multiplier *= 1.5;
    return multiplier;
}

// ---------------------------------------------------------------------------------------------------------
// Menu prices and values

BigAmount EconomyController::GetWorkshopUpgradeCost(int level,
                                                    const WorkshopUpgradeData& prestigeBadgeData) const {
    if (prestigeBadgeData.IsOverrideCost) {
        const PolynomialData& p = prestigeBadgeData.CostPolynomailData;
        return GameUtilities::GetPolynomialValueInt(p.Base, p.GrowthRate * static_cast<float>(level),
                                                    p.Exponent, 1.0);
    }
    const ConfigController& c = Config();
    float linear = c.WsUpgradeCostBase + c.WsUpgradeCostGrowthFactor * static_cast<float>(level);
    return RoundCost(BigAmount(linear) +
                     BigAmount(c.WsUpgradeCostBase) * BigAmount(c.WsUpgradeCostExponential).Pow(level));
}

BigAmount EconomyController::GetWorkshopUpgradeValue(int level,
                                                     const WorkshopUpgradeData& workshopUpgradeData) {
    return GameUtilities::GetPolynomial(level, workshopUpgradeData.ValuePolynomialData);
}

BigAmount EconomyController::GetPotionUpgradeCost(int level, int order) {
    return BigAmount(2).Pow(order) * BigAmount(2).Pow(level) * BigAmount(POTION_COST_BASE);
}

BigAmount EconomyController::GetPotionUpgradeValue(int level, const PotionUnitUpgradeData& data) {
    const PolynomialData& p = data.ValuePolynomialData;
    return BigAmount(p.Base + p.GrowthRate * static_cast<float>(level));
}

BigAmount EconomyController::GetCardValue(int level, const CardData& cardData) {
    return GameUtilities::GetPolynomial(level, cardData.ValuePolynomialData);
}

void EconomyController::SetGameSpeed(float gameSpeed) {
    GameSpeed = gameSpeed;
    GameSpeedChanged.Raise(gameSpeed);
}

const BigAmount& EconomyController::GetPotionPowerMultiplier(int unitId) const {
    switch (unitId) {
        case 0:
            return WarriorPowerMultiplier;
        case 1:
            return ArcherPowerMultiplier;
        case 2:
            return BladePowerMultiplier;
        case 3:
            return WizardPowerMultiplier;
        case 4:
            return HealerPowerMultiplier;
        default:
            return ONE;
    }
}

const BigAmount& EconomyController::GetPotionHealthMultiplier(int unitId) const {
    switch (unitId) {
        case 0:
            return WarriorHealthMultiplier;
        case 1:
            return ArcherHealthMultiplier;
        case 2:
            return BladeHealthMultiplier;
        case 3:
            return WizardHealthMultiplier;
        case 4:
            return HealerHealthMultiplier;
        default:
            return ONE;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Modifier aggregation

void EconomyController::UpdateMultipliers() {
    ResetModifiers();
    if (!_resources || !_userController) return;
    ApplyCards();
    ApplyPotions();
    ApplyWorkshop();
}

void EconomyController::ResetModifiers() {
    // StartCash, InterestPerLevel, the card fields and the potion fields keep their construction values.
    CrownsLevelBonus = 0;
    PowerCostDecrease = 0;
    CriticalChance = 0;
    CriticalFactorMultiplier = 1;
    RicochetChance = 0;
    RicochetCount = 1;
    MultishotChance = 0;
    MultishotCount = 1;
    PowerMultiplier = 1;
    AttackSpeedMultiplier = 1;
    MoveSpeedMultiplier = 1;
    AttackRangeMultiplier = 1;
    ProjectileSpeedMultiplier = 1;
    AreaDamageRadiusMultiplier = 1;
    HealthMultiplier = 1;
    DefenseAbsolute = 0;
    KnockbackChance = 0;
    KnockbackForce = 1;
    ReviveChance = 0;
    HealthRegen = 0;
    DefensePercentage = 0;
    MaxUnitCount = 20;
    CashKillMultiplier = 1;
    CashLevelBonusMultiplier = 1;
    CrownsKillBonusMultiplier = 1;
    HealthCostDecrease = 0;
    AttackSpeedCostDecrease = 0;
    UnitCostDecrease = 0;
}

void EconomyController::ApplyCards() {
    const User& user = CurrentUser();
    for (const std::string& name : user.SelectedCardList) {
        CardEnum card = _resources->GetCardEnum(name);
        if (card == CardEnum::None) continue;
        double* field = nullptr;
        switch (card) {
            case CardEnum::Power:
                field = &CardAttackMultiplier;
                break;
            case CardEnum::AttackSpeed:
                field = &CardAttackSpeedMultiplier;
                break;
            case CardEnum::Health:
                field = &CardHealthMultiplier;
                break;
            case CardEnum::HealthRegen:
                field = &CardHealthRegenMultiplier;
                break;
            case CardEnum::Range:
                field = &CardRangeMultiplier;
                break;
            case CardEnum::Cash:
                field = &CardCashMultiplier;
                break;
            case CardEnum::Crowns:
                field = &CardCrownsMultiplier;
                break;
            case CardEnum::CriticalChance:
                field = &CardCriticalChanceMultiplier;
                break;
            case CardEnum::ExtraDefense:
                field = &CardDefenseMultiplier;
                break;
            case CardEnum::Shield:
                field = &CardAbsoluteDefenseMultiplier;
                break;
            case CardEnum::MaxUnit:
                field = &CardMaxUnitAddition;
                break;
            default:
                break;  // the special cards work elsewhere
        }
        if (!field) continue;
        int stars = GameUtilities::GetCardStarCount(user.CardCountDictionary.GetOr(name, 0));
        *field = GetCardValue(stars - 1, _resources->GetCardData(card)).ToDouble();
    }
}

void EconomyController::ApplyPotions() {
    for (const auto& [name, level] : CurrentUser().PotionUpgradeLevelsDictionary) {
        PotionUpgrade upgrade;
        if (!TryParsePotionUpgrade(name, upgrade)) continue;
        const PotionUnitUpgradeData* data = _resources->GetPotionUnitUpgradeData(upgrade);
        if (!data) continue;
        BigAmount* field = nullptr;
        switch (upgrade) {
            case PotionUpgrade::WarriorPower:
                field = &WarriorPowerMultiplier;
                break;
            case PotionUpgrade::WarriorHealth:
                field = &WarriorHealthMultiplier;
                break;
            case PotionUpgrade::WarriorSplashDamage:
                field = &WarriorSplashDamage;
                break;
            case PotionUpgrade::WarriorShield:
                field = &WarriorShieldInterval;
                break;
            case PotionUpgrade::WarriorUnlimitedShield:
                field = &WarriorShieldPercentage;
                break;
            case PotionUpgrade::ArcherPower:
                field = &ArcherPowerMultiplier;
                break;
            case PotionUpgrade::ArcherHealth:
                field = &ArcherHealthMultiplier;
                break;
            case PotionUpgrade::ArcherTimeBomb:
                field = &ArcherTimeBombInterval;
                break;
            case PotionUpgrade::ArcherTimeBombExpansion:
                field = &ArcherTimeBombAreaRadius;
                break;
            case PotionUpgrade::ArcherProgrammedTimeBomb:
                field = &ArcherTimeBombDamagePercentage;
                break;
            case PotionUpgrade::BladePower:
                field = &BladePowerMultiplier;
                break;
            case PotionUpgrade::BladeHealth:
                field = &BladeHealthMultiplier;
                break;
            case PotionUpgrade::BladeSplashDamage:
                field = &BladeSplashDamage;
                break;
            case PotionUpgrade::BladeStun:
                field = &BladeStunInterval;
                break;
            case PotionUpgrade::BladeStunDuration:
                field = &BladeStunDuration;
                break;
            case PotionUpgrade::WizardPower:
                field = &WizardPowerMultiplier;
                break;
            case PotionUpgrade::WizardHealth:
                field = &WizardHealthMultiplier;
                break;
            case PotionUpgrade::WizardPoison:
                field = &WizardPoisonInterval;
                break;
            case PotionUpgrade::WizardPoisonPower:
                field = &WizardPoisonPower;
                break;
            case PotionUpgrade::WizardStun:
                field = &WizardStunInterval;
                break;
            case PotionUpgrade::WizardStunDuration:
                field = &WizardStunDuration;
                break;
            case PotionUpgrade::HealerPower:
                field = &HealerPowerMultiplier;
                break;
            case PotionUpgrade::HealerHealth:
                field = &HealerHealthMultiplier;
                break;
            case PotionUpgrade::HealerTeamHeal:
                field = &HealerTeamHealInterval;
                break;
            case PotionUpgrade::HealerTeamHealPower:
                field = &HealerTeamHealPower;
                break;
        }
        if (field) *field = GetPotionUpgradeValue(level, *data);
    }
}

void EconomyController::ApplyWorkshop() {
    const User& user = CurrentUser();
    // The workshop value of an upgrade, or nothing when it has no level (or no record).
    auto valueOf = [&](WorkshopUpgrade upgrade, double& v) {
        const char* key = WorkshopUpgradeName(upgrade);
        const std::int32_t* level = user.WorkshopLevelDictionary.Find(key);
        if (!level) return false;
        const WorkshopUpgradeData* data = _resources->GetWorkshopUpgradeData(key);
        if (!data) return false;
        v = GetWorkshopUpgradeValue(*level, *data).ToDouble();
        return true;
    };
    double v = 0;
    using W = WorkshopUpgrade;
    PowerMultiplier = valueOf(W::Power, v) ? v * CardAttackMultiplier : CardAttackMultiplier;
    AttackSpeedMultiplier =
        valueOf(W::AttackSpeed, v) ? v * CardAttackSpeedMultiplier : CardAttackSpeedMultiplier;
    CriticalChance = valueOf(W::CriticalChance, v) ? v * CardCriticalChanceMultiplier : 0;
    CriticalFactorMultiplier = valueOf(W::CriticalFactor, v) ? v : 1;
    if (valueOf(W::MoveSpeed, v)) {
        MoveSpeedMultiplier = v;
        Log::Info("MoveSpeedValue: " + RealText(v));
    } else {
        MoveSpeedMultiplier = 1;
    }
    AttackRangeMultiplier = valueOf(W::AttackRange, v) ? v * CardRangeMultiplier : CardRangeMultiplier;
    ProjectileSpeedMultiplier = valueOf(W::ProjectileSpeed, v) ? v : 1;
    AreaDamageRadiusMultiplier = valueOf(W::AreaDamageRadius, v) ? v : 1;
    RicochetChance = valueOf(W::RicochetChance, v) ? v : 0;
    RicochetCount = valueOf(W::RicochetCount, v) ? std::nearbyint(v) : 1;
    MultishotChance = valueOf(W::MultishotChance, v) ? v : 0;
    MultishotCount = valueOf(W::MultishotCount, v) ? std::nearbyint(v) : 1;
    HealthMultiplier = valueOf(W::Health, v) ? v * CardHealthMultiplier : CardHealthMultiplier;
    HealthRegen = valueOf(W::HealthRegen, v) ? v * CardHealthRegenMultiplier : 0;
    DefensePercentage = valueOf(W::DefensePercentage, v) ? v * CardDefenseMultiplier : 0;
    DefenseAbsolute = valueOf(W::DefenseAbsolute, v) ? v * CardAbsoluteDefenseMultiplier : 0;
    KnockbackChance = valueOf(W::KnockbackChance, v) ? v : 0;
    KnockbackForce = valueOf(W::KnockbackForce, v) ? v : 1;
    ReviveChance = valueOf(W::ReviveChance, v) ? v : 0;
    CashKillMultiplier = valueOf(W::CashKillBonus, v) ? v * CardCashMultiplier : CardCashMultiplier;
    CashLevelBonusMultiplier = valueOf(W::CashLevelBonus, v) ? v * CardCashMultiplier : CardCashMultiplier;
    CrownsKillBonusMultiplier =
        valueOf(W::CrownsKillBonus, v) ? v * CardCrownsMultiplier : CardCrownsMultiplier;
    CrownsLevelBonus = valueOf(W::CrownsLevelBonus, v) ? v * CardCrownsMultiplier : 0;
    PowerCostDecrease = valueOf(W::PowerCostDecrease, v) ? v : 0;
    HealthCostDecrease = valueOf(W::HealthCostDecrease, v) ? v : 0;
    AttackSpeedCostDecrease = valueOf(W::AttackSpeedCostDecrease, v) ? v : 0;
    UnitCostDecrease = valueOf(W::UnitCostDecrease, v) ? v : 0;
    MaxUnitCount = (valueOf(W::MaxUnit, v) ? v : 20) + CardMaxUnitAddition;
    if (valueOf(W::InterestPerLevel, v)) InterestPerLevel = v;
    if (valueOf(W::StartCash, v)) StartCash = v;
}
