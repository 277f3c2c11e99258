#include "economy/EconomyRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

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
#include "platform/text/CharConv.h"

namespace {
// Used as the neutral factor where a run type has no event strength, so the products below need no
// special case.
const BigAmount ONE(1);
const BigAmount THOUSAND(1000);
// Constants the formulas were tuned with in single precision.
constexpr float PERCENT = 0.01f;
constexpr float DUNGEON_WAVE_GROWTH = 1.02f;
constexpr float BOSS_STAGE_GROWTH = 1.8f;
constexpr double EVENT_TIER_EXPONENT = 1.5;
// Result of the lookups below for a type they have no case for. The two value lookups also give it
// for Unit, whose value is a plain count that callers return before asking.
constexpr float UNKNOWN_TYPE_VALUE = 3.0f;
constexpr int POTION_COST_BASE = 400;

std::string RealText(double value) {
    return CharConv::Shortest(value);
}
}  // namespace

// Only stores the sources. The modifier fields keep their old contents until FoldModifiers runs
// again.
void EconomyRules::SetSources(GameResources* resources, UserController* userController,
                              ConfigController* config) {
    _resources = resources;
    _userController = userController;
    _config = config;
}

const ConfigController& EconomyRules::Config() const {
    if (ConfigController* config = _config.Get()) return *config;
    // Without the registry's controller (tools, the menu in isolation) the built-in defaults apply.
    static const ConfigController DEFAULTS;
    // The static object outlives the call, so the returned reference stays valid just as the
    // controller's own would.
    return DEFAULTS;
}

// Without a profile owner the formulas see a default-constructed user, shared by all callers and
// never modified, so callers need no null check.
const User& EconomyRules::CurrentUser() const {
    if (UserController* user = _userController.Get()) return user->GetCurrentUser();
    static const User FRESH;
    return FRESH;
}

// ---------------------------------------------------------------------------------------------------------
// In-run prices

BigAmount EconomyRules::RoundCost(const BigAmount& cost) {
    // Small prices become whole numbers and larger ones keep their fraction: 999.7 becomes 999,
    // while 1000.5 stays as it is. The comparison comes before rounding, so flooring never applies
    // at 1000 or above.
    return cost < THOUSAND ? cost.Floor() : cost;
}

float EconomyRules::GetCostBase(UpgradeType upgradeType) const {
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

float EconomyRules::GetCostGrowthRate(UpgradeType upgradeType) const {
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

// The decrease is in percent points, as the workshop fold stores it: 25 means a quarter off.
// GetUpgradeCostAt turns it into a fraction.
double EconomyRules::GetCostDecrease(UpgradeType upgradeType) const {
    switch (upgradeType) {
        case UpgradeType::Unit:
            return Workshop.UnitCostDecrease;
        case UpgradeType::Power:
            return Workshop.PowerCostDecrease;
        case UpgradeType::Health:
            return Workshop.HealthCostDecrease;
        case UpgradeType::AttackSpeed:
            return Workshop.AttackSpeedCostDecrease;
    }
    return 1.0;
}

// Order 0 gives a factor of 1, so the first unit pays the plain price; each further order
// multiplies the price by the tuning value once more.
double EconomyRules::GetUnitOrderCostMultiplier(int unitOrder) const {
    return std::pow(static_cast<double>(Config().UnitOrderCostMultiplier), static_cast<double>(unitOrder));
}

const GameResources* EconomyRules::Resources() const {
    return _resources.Get();
}

// Without a run, level and order are both 0, which gives the starting price of the first unit,
// still lowered by the workshop decrease.
BigAmount EconomyRules::GetUpgradeCost(int unitId, UpgradeType upgradeType) const {
    int level = _world ? _world->GetUpgradeLevel(unitId, upgradeType) : 0;
    int order = _world ? _world->GetUnitOrder(unitId) : 0;
    return GetUpgradeCostAt(level, order, upgradeType);
}

// Price is base * growth^level * order factor * (1 - decrease). With base 10, growth 1.1, level 2,
// order 0 and a decrease of 10 percent, this is 10 * 1.21 * 0.9 = 10.89, which RoundCost floors to
// 10. Rounding happens once, at the end, so that the factors do not add up rounding losses.
BigAmount EconomyRules::GetUpgradeCostAt(int level, int order, UpgradeType upgradeType) const {
    double orderFactor = GetUnitOrderCostMultiplier(order);
    double reduction = GetCostDecrease(upgradeType) * static_cast<double>(PERCENT);
    return RoundCost(BigAmount(GetCostBase(upgradeType)) *
                     BigAmount(GetCostGrowthRate(upgradeType)).Pow(level) *
                     BigAmount(orderFactor * (1.0 - reduction)));
}

// ---------------------------------------------------------------------------------------------------------
// Player unit stats

float EconomyRules::GetUnitBaseValue(const UnitData& unitData, UpgradeType upgradeType) const {
    switch (upgradeType) {
        case UpgradeType::Power:
            return unitData.BasePower;
        case UpgradeType::Health:
            return unitData.BaseHealth;
        case UpgradeType::AttackSpeed:
            return unitData.BaseAttackSpeed;
        // Listed so that the switch covers the whole enum; a unit count has no base value and
        // leaves through the fallback below.
        case UpgradeType::Unit:
            break;
    }
    return UNKNOWN_TYPE_VALUE;
}

float EconomyRules::GetUpgradeValueGrowthRate(UpgradeType upgradeType) const {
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

// Only power and health grow with the unit's order; attack speed stays the same for every order.
// The optional callback can switch the growth off, and is asked on each call, so a change takes
// effect at once without a refold.
float EconomyRules::GetUnitOrderValueMultiplier(int unitOrder, UpgradeType upgradeType) const {
    if (upgradeType != UpgradeType::Power && upgradeType != UpgradeType::Health) return 1.0f;
    if (_isOrderMultiplierOff && _isOrderMultiplierOff()) return 1.0f;
    return static_cast<float>(
        std::pow(static_cast<double>(Config().UnitOrderValueMultiplier), static_cast<double>(unitOrder)));
}

BigAmount EconomyRules::GetUpgradeValue(int unitId, UpgradeType upgradeType) const {
    int level = _world ? _world->GetUpgradeLevel(unitId, upgradeType) : 0;
    // The unit count is the level itself and needs no catalogue record, so it is answered before
    // the catalogue check and works without one.
    if (upgradeType == UpgradeType::Unit) return BigAmount(level);
    int order = _world ? _world->GetUnitOrder(unitId) : 0;
    if (!_resources) return BigAmount();
    return GetUpgradeValueAt(_resources->GetUnitData(unitId), level, order, upgradeType);
}

// Value is base * growth^level * workshop factor * order factor. For a base of 20, growth 1.5,
// level 2, a workshop factor of 2 and order factor 1, that is 20 * 2.25 * 2 = 90. The workshop
// factor already contains the card multiplier, so cards must not be applied here again; potion
// multipliers are not included and come from their own getters.
BigAmount EconomyRules::GetUpgradeValueAt(const UnitData& unitData, int level, int order,
                                          UpgradeType upgradeType) const {
    double valueMultiplier = 1.0;
    switch (upgradeType) {
        case UpgradeType::Unit:
            return BigAmount(level);
        case UpgradeType::Power:
            valueMultiplier = Workshop.PowerMultiplier;
            break;
        case UpgradeType::Health:
            valueMultiplier = Workshop.HealthMultiplier;
            break;
        case UpgradeType::AttackSpeed:
            valueMultiplier = Workshop.AttackSpeedMultiplier;
            break;
    }
    float orderMultiplier = GetUnitOrderValueMultiplier(order, upgradeType);
    return BigAmount(GetUnitBaseValue(unitData, upgradeType)) *
           BigAmount(GetUpgradeValueGrowthRate(upgradeType)).Pow(level) *
           BigAmount(valueMultiplier * static_cast<double>(orderMultiplier));
}

// ---------------------------------------------------------------------------------------------------------
// Enemy stats and growth

BigAmount EconomyRules::GetMobUnitValue(int unitId, UpgradeType upgradeType) const {
    int level = _world ? _world->GetLevel() : 1;
    int episode = CurrentUser().CurrentEpisode;
    if (upgradeType == UpgradeType::Unit) return BigAmount(level);
    if (!_resources) return BigAmount();
    BigAmount eventMultiplier;
    // Attack speed ignores the event factor, so it is worked out only for health and power. This
    // also spares the other types the wave callback and the error logs of the dungeon lookup. At
    // most one of the two factors differs from 1, because a run has a single type.
    if (upgradeType == UpgradeType::Health || upgradeType == UpgradeType::Power)
        eventMultiplier = GetDungeonMultiplier() * GetBossMultiplier();
    return GetMobUnitValueAt(_resources->GetUnitData(unitId), level, episode, upgradeType, eventMultiplier);
}

BigAmount EconomyRules::GetMobUnitValueAt(const UnitData& unitData, int level, int episode,
                                          UpgradeType upgradeType, const BigAmount& eventMultiplier) const {
    switch (upgradeType) {
        case UpgradeType::Unit:
            return BigAmount(level);
        case UpgradeType::AttackSpeed:
            return BigAmount(unitData.BaseAttackSpeed);
        case UpgradeType::Health:
        case UpgradeType::Power: {
            BigAmount health = BigAmount(std::int64_t{level} + episode - 2) +
                               BigAmount(unitData.BaseHealth) * GetLevelGrowthFactor(episode, level - 1) *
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

namespace {
/// The table's last entry and its step from the entry before (none for a one-entry table): an episode
/// past the table continues from there, so no episode is weaker than the one before it.
struct TableEnd {
    const EpisodeDifficultyJSON* Last = nullptr;
    const EpisodeDifficultyJSON* Before = nullptr;
    std::int64_t StepsPast = 0;
};
TableEnd PastTheTable(const DifficultyJSON& table, int episode) {
    const std::int64_t size = static_cast<std::int64_t>(table.Episodes.size());
    if (size == 0 || episode <= size) return {};
    TableEnd end;
    end.Last = &table.Episodes.back();
    if (size >= 2) end.Before = &table.Episodes[static_cast<size_t>(size - 2)];
    end.StepsPast = episode - size;
    return end;
}
}  // namespace

BigAmount EconomyRules::GetLevelGrowthFactor(int episode, int level) const {
    const ConfigController& c = Config();
    if (const EpisodeDifficultyJSON* entry = c.DifficultyJSON.ForEpisode(episode))
        return BigAmount(entry->LGF).Pow(level);
    if (const TableEnd end = PastTheTable(c.DifficultyJSON, episode); end.Last) {
        // The level factor keeps growing by the table's last difference, never shrinking.
        const double last = static_cast<double>(end.Last->LGF);
        const double step = end.Before ? std::max(0.0, last - static_cast<double>(end.Before->LGF)) : 0.0;
        return BigAmount(last + step * static_cast<double>(end.StepsPast)).Pow(level);
    }
    return BigAmount(c.LevelGrowthFactor).Pow(level);
}

BigAmount EconomyRules::GetEpisodeGrowthFactor(int episode) const {
    const ConfigController& c = Config();
    if (const EpisodeDifficultyJSON* entry = c.DifficultyJSON.ForEpisode(episode))
        return BigAmount(entry->EGF);
    if (const TableEnd end = PastTheTable(c.DifficultyJSON, episode); end.Last) {
        // The episode factor keeps growing by the table's last ratio, never shrinking.
        const double last = static_cast<double>(end.Last->EGF);
        const double before = end.Before ? static_cast<double>(end.Before->EGF) : 0.0;
        const double ratio = before > 0.0 && last > 0.0 ? std::max(1.0, last / before) : 1.0;
        return BigAmount(end.Last->EGF) * BigAmount(ratio).Pow(end.StepsPast);
    }
    // Episodes count from 1; a stored 0 or less would take the root of a negative number.
    float steps = static_cast<float>(std::max(episode - 1, 0));
    return BigAmount(c.EpisodeGrowthFactor).Pow(static_cast<double>(std::sqrt(steps)));
}

BigAmount EconomyRules::GetDungeonMultiplier() const {
    if (_gameType != GameType::EventDungeon) return ONE;
    const User& user = CurrentUser();
    // Without a wave callback the first wave's strength applies, since index 0 makes the wave
    // growth 1.
    int enemyIndex = _dungeonEnemyIndex ? _dungeonEnemyIndex() : 0;
    return GetDungeonMultiplierAt(user.HighestEventDungeonTier, user.EventDungeonLevel, enemyIndex);
}

// Strength is tier^1.5 * the stage's StartHP * 1.02^wave. Tier 4, a StartHP of 10 and wave index 2
// give 8 * 10 * 1.0404 = 83.232.
BigAmount EconomyRules::GetDungeonMultiplierAt(int highestTier, int dungeonLevel, int enemyIndex) const {
    BigAmount startHp = ONE;
    const auto* stages = _resources ? &_resources->DungeonEventDatas() : nullptr;
    if (stages && !stages->empty()) {
        int last = static_cast<int>(stages->size()) - 1;
        if (dungeonLevel < 0 || dungeonLevel > last)
            Log::Error("Dungeon stage " + std::to_string(dungeonLevel) + " is outside the " +
                       std::to_string(stages->size()) + " stages; using the nearest one");
        // An index outside the catalogue is clamped to the first or last stage after the error is
        // logged, so the run goes on; the list is known to be non-empty here, which the clamp
        // needs.
        startHp = (*stages)[static_cast<size_t>(std::clamp(dungeonLevel, 0, last))].StartHP;
    } else {
        Log::Error("No dungeon stages in the catalogue; dungeon strength factor is 1");
    }
    return BigAmount(highestTier).Pow(EVENT_TIER_EXPONENT) * startHp *
           BigAmount(DUNGEON_WAVE_GROWTH).Pow(enemyIndex);
}

BigAmount EconomyRules::GetBossMultiplier() const {
    if (_gameType != GameType::EventBoss) return ONE;
    const User& user = CurrentUser();
    return GetBossMultiplierAt(user.HighestEventBossTier, user.EventBossLevel);
}

// Same tier curve as the dungeon, but the stage growth is a formula and needs no catalogue: tier 4
// and boss level 2 give 8 * 3.24 = 25.92.
BigAmount EconomyRules::GetBossMultiplierAt(int highestTier, int bossLevel) {
    return BigAmount(highestTier).Pow(EVENT_TIER_EXPONENT) * BigAmount(BOSS_STAGE_GROWTH).Pow(bossLevel);
}

// ---------------------------------------------------------------------------------------------------------
// Crowns

BigAmount EconomyRules::GetEpisodeCrownMultiplier(int episode) const {
    float factor = Config().EpisodeCrownGrowthFactor * static_cast<float>(episode - 1) + 1.0f;
    return BigAmount(factor);
}

// Purchases multiply instead of adding up, so all three together give 3 * 2 * 1.5 = 9.
double EconomyRules::GetIAPCrownMultipliers() const {
    const User& user = CurrentUser();
    double multiplier = user.IsEpicPackBought ? 3.0 : 1.0;
    if (user.IsStarterPackBought) multiplier *= 2.0;
    if (user.IsRemoveAdsBought) multiplier *= 1.5;
    return multiplier;
}

// ---------------------------------------------------------------------------------------------------------
// Menu prices and values

BigAmount EconomyRules::GetWorkshopUpgradeCost(int level,
                                               const WorkshopUpgradeData& prestigeBadgeData) const {
    // An upgrade with its own cost curve bypasses the shared tuning values and RoundCost. The
    // growth rate is multiplied by the level before the call, so the helper receives the
    // level-dependent term ready-made.
    if (prestigeBadgeData.IsOverrideCost) {
        const PolynomialData& p = prestigeBadgeData.CostPolynomailData;
        return GameUtilities::GetPolynomialValueInt(p.Base, p.GrowthRate * static_cast<float>(level),
                                                    p.Exponent, 1.0);
    }
    const ConfigController& c = Config();
    float linear = c.WsUpgradeCostBase + c.WsUpgradeCostGrowthFactor * static_cast<float>(level);
    // A linear and an exponential part are added, each starting at the base, so level 0 costs
    // twice the base. With base 5, growth 2 and exponential 1.1, level 2 costs 9 + 6.05 = 15.05,
    // floored to 15.
    return RoundCost(BigAmount(linear) +
                     BigAmount(c.WsUpgradeCostBase) * BigAmount(c.WsUpgradeCostExponential).Pow(level));
}

BigAmount EconomyRules::GetWorkshopUpgradeValue(int level, const WorkshopUpgradeData& workshopUpgradeData) {
    return GameUtilities::GetPolynomial(level, workshopUpgradeData.ValuePolynomialData);
}

// Each level and each order doubles the price: order 1 at level 2 costs 2 * 4 * 400 = 3200.
BigAmount EconomyRules::GetPotionUpgradeCost(int level, int order) {
    return BigAmount(2).Pow(order) * BigAmount(2).Pow(level) * BigAmount(POTION_COST_BASE);
}

// Potion values are linear in the level, and the record's Exponent plays no part, unlike workshop
// and card values.
BigAmount EconomyRules::GetPotionUpgradeValue(int level, const PotionUnitUpgradeData& data) {
    const PolynomialData& p = data.ValuePolynomialData;
    return BigAmount(p.Base + p.GrowthRate * static_cast<float>(level));
}

BigAmount EconomyRules::GetCardValue(int level, const CardData& cardData) {
    return GameUtilities::GetPolynomial(level, cardData.ValuePolynomialData);
}

// ---------------------------------------------------------------------------------------------------------
// Modifier aggregation

void EconomyRules::ResetModifiers() {
    // Workshop.StartCash, Workshop.InterestPerLevel, the card fields and the potion fields keep their
    // construction values.
    Workshop.CrownsLevelBonus = 0;
    // Neutral values: 0 for chances, bonuses and decreases, 1 for factors. They remain in force
    // when the fold stops for lack of sources.
    Workshop.PowerCostDecrease = 0;
    Workshop.CriticalChance = 0;
    Workshop.CriticalFactorMultiplier = 1;
    Workshop.RicochetChance = 0;
    Workshop.RicochetCount = 1;
    Workshop.MultishotChance = 0;
    Workshop.MultishotCount = 1;
    Workshop.PowerMultiplier = 1;
    Workshop.AttackSpeedMultiplier = 1;
    Workshop.MoveSpeedMultiplier = 1;
    Workshop.AttackRangeMultiplier = 1;
    Workshop.ProjectileSpeedMultiplier = 1;
    Workshop.AreaDamageRadiusMultiplier = 1;
    Workshop.HealthMultiplier = 1;
    Workshop.DefenseAbsolute = 0;
    Workshop.KnockbackChance = 0;
    Workshop.KnockbackForce = 1;
    Workshop.ReviveChance = 0;
    Workshop.HealthRegen = 0;
    Workshop.DefensePercentage = 0;
    // Must match the fallback in ApplyWorkshop, or the unit limit would differ between a fold with
    // sources and one without.
    Workshop.MaxUnitCount = 20;
    Workshop.CashKillMultiplier = 1;
    Workshop.CashLevelBonusMultiplier = 1;
    Workshop.CrownsKillBonusMultiplier = 1;
    Workshop.HealthCostDecrease = 0;
    Workshop.AttackSpeedCostDecrease = 0;
    Workshop.UnitCostDecrease = 0;
}

// Sets the field of each selected card to the card's value at its star count. It assigns instead
// of multiplying, so a repeated name or a repeated fold does not compound. The caller has checked
// that the catalogue exists.
void EconomyRules::ApplyCards() {
    const User& user = CurrentUser();
    for (const std::string& name : user.SelectedCardList) {
        CardEnum card = _resources->GetCardEnum(name);
        // A stored name that the catalogue does not know is skipped, and the remaining cards still
        // count.
        if (card == CardEnum::None) continue;
        double* field = nullptr;
        switch (card) {
            case CardEnum::Power:
                field = &Cards.AttackMultiplier;
                break;
            case CardEnum::AttackSpeed:
                field = &Cards.AttackSpeedMultiplier;
                break;
            case CardEnum::Health:
                field = &Cards.HealthMultiplier;
                break;
            case CardEnum::HealthRegen:
                field = &Cards.HealthRegenMultiplier;
                break;
            case CardEnum::Range:
                field = &Cards.RangeMultiplier;
                break;
            case CardEnum::Cash:
                field = &Cards.CashMultiplier;
                break;
            case CardEnum::Crowns:
                field = &Cards.CrownsMultiplier;
                break;
            case CardEnum::CriticalChance:
                field = &Cards.CriticalChanceMultiplier;
                break;
            case CardEnum::ExtraDefense:
                field = &Cards.DefenseMultiplier;
                break;
            case CardEnum::Shield:
                field = &Cards.AbsoluteDefenseMultiplier;
                break;
            case CardEnum::MaxUnit:
                field = &Cards.MaxUnitAddition;
                break;
            default:
                break;  // the special cards work elsewhere
        }
        if (!field) continue;
        // Card values count levels from 0, so the first star is level 0. A selected card without a
        // stored count is treated as a count of 0.
        int stars = GameUtilities::GetCardStarCount(user.CardCountDictionary.GetOr(name, 0));
        *field = GetCardValue(stars - 1, _resources->GetCardData(card)).ToDouble();
    }
}

// Combines each workshop value with its card multiplier and overwrites the field. It has to run
// after ApplyCards, since it reads the card fields.
void EconomyRules::ApplyWorkshop() {
    const User& user = CurrentUser();
    // The workshop value of an upgrade, or nothing when it has no level (or no record).
    auto valueOf = [&](WorkshopUpgrade upgrade, double& v) {
        const char* key = WorkshopUpgradeName(upgrade);
        const std::int32_t* level = user.WorkshopLevelDictionary.Find(key);
        if (!level) return false;
        const WorkshopUpgradeData* data = _resources->GetWorkshopUpgradeData(key);
        if (!data) return false;
        // Written only on success. After a failed lookup v still holds the previous upgrade's
        // value, so it may be read only in the branch where valueOf returned true.
        v = GetWorkshopUpgradeValue(*level, *data).ToDouble();
        return true;
    };
    double v = 0;
    using W = WorkshopUpgrade;
    // Without a workshop level the card alone still counts, because the base factor is 1: a
    // workshop value of 1.5 with a card of 2 gives 3, and the card alone gives 2.
    Workshop.PowerMultiplier = valueOf(W::Power, v) ? v * Cards.AttackMultiplier : Cards.AttackMultiplier;
    Workshop.AttackSpeedMultiplier =
        valueOf(W::AttackSpeed, v) ? v * Cards.AttackSpeedMultiplier : Cards.AttackSpeedMultiplier;
    // A card can only strengthen a chance that the workshop has unlocked; with no level the result
    // is 0 whatever the card. Regeneration, both defenses and the crowns level bonus follow the
    // same rule.
    Workshop.CriticalChance = valueOf(W::CriticalChance, v) ? v * Cards.CriticalChanceMultiplier : 0;
    Workshop.CriticalFactorMultiplier = valueOf(W::CriticalFactor, v) ? v : 1;
    if (valueOf(W::MoveSpeed, v)) {
        Workshop.MoveSpeedMultiplier = v;
        Log::Info("MoveSpeedValue: " + RealText(v));
    } else {
        Workshop.MoveSpeedMultiplier = 1;
    }
    Workshop.AttackRangeMultiplier =
        valueOf(W::AttackRange, v) ? v * Cards.RangeMultiplier : Cards.RangeMultiplier;
    Workshop.ProjectileSpeedMultiplier = valueOf(W::ProjectileSpeed, v) ? v : 1;
    Workshop.AreaDamageRadiusMultiplier = valueOf(W::AreaDamageRadius, v) ? v : 1;
    Workshop.RicochetChance = valueOf(W::RicochetChance, v) ? v : 0;
    // Counts are rounded to a whole number instead of cut off, so a computed 2.9999 becomes 3 and
    // not 2.
    Workshop.RicochetCount = valueOf(W::RicochetCount, v) ? std::nearbyint(v) : 1;
    Workshop.MultishotChance = valueOf(W::MultishotChance, v) ? v : 0;
    Workshop.MultishotCount = valueOf(W::MultishotCount, v) ? std::nearbyint(v) : 1;
    Workshop.HealthMultiplier = valueOf(W::Health, v) ? v * Cards.HealthMultiplier : Cards.HealthMultiplier;
    Workshop.HealthRegen = valueOf(W::HealthRegen, v) ? v * Cards.HealthRegenMultiplier : 0;
    Workshop.DefensePercentage = valueOf(W::DefensePercentage, v) ? v * Cards.DefenseMultiplier : 0;
    Workshop.DefenseAbsolute = valueOf(W::DefenseAbsolute, v) ? v * Cards.AbsoluteDefenseMultiplier : 0;
    Workshop.KnockbackChance = valueOf(W::KnockbackChance, v) ? v : 0;
    Workshop.KnockbackForce = valueOf(W::KnockbackForce, v) ? v : 1;
    Workshop.ReviveChance = valueOf(W::ReviveChance, v) ? v : 0;
    Workshop.CashKillMultiplier =
        valueOf(W::CashKillBonus, v) ? v * Cards.CashMultiplier : Cards.CashMultiplier;
    Workshop.CashLevelBonusMultiplier =
        valueOf(W::CashLevelBonus, v) ? v * Cards.CashMultiplier : Cards.CashMultiplier;
    Workshop.CrownsKillBonusMultiplier =
        valueOf(W::CrownsKillBonus, v) ? v * Cards.CrownsMultiplier : Cards.CrownsMultiplier;
    Workshop.CrownsLevelBonus = valueOf(W::CrownsLevelBonus, v) ? v * Cards.CrownsMultiplier : 0;
    Workshop.PowerCostDecrease = valueOf(W::PowerCostDecrease, v) ? v : 0;
    Workshop.HealthCostDecrease = valueOf(W::HealthCostDecrease, v) ? v : 0;
    Workshop.AttackSpeedCostDecrease = valueOf(W::AttackSpeedCostDecrease, v) ? v : 0;
    Workshop.UnitCostDecrease = valueOf(W::UnitCostDecrease, v) ? v : 0;
    // The card adds units instead of multiplying, and does so even without a workshop level: the
    // default 20 with an addition of 3 gives 23.
    Workshop.MaxUnitCount = (valueOf(W::MaxUnit, v) ? v : 20) + Cards.MaxUnitAddition;
    // These two have no fallback: without a level they are left untouched, matching
    // ResetModifiers, which does not reset them either.
    if (valueOf(W::InterestPerLevel, v)) Workshop.InterestPerLevel = v;
    if (valueOf(W::StartCash, v)) Workshop.StartCash = v;
}

int EconomyRules::TotalUnit() const {
    const GameResources* resources = _resources.Get();
    return resources ? resources->TotalUnit() : 0;
}

const PotionModifiers& EconomyRules::Potion(int unitId) const {
    return std::as_const(Potions)[unitId];
}

const BigAmount& EconomyRules::GetPotionPowerMultiplier(int unitId) const {
    return Potion(unitId).PowerMultiplier;
}

const BigAmount& EconomyRules::GetPotionHealthMultiplier(int unitId) const {
    return Potion(unitId).HealthMultiplier;
}

namespace {
// Which of its kind's values each potion upgrade sets. The kind is the catalogue's, by name
// (GameResources::GetPotionUnitId); the field is the ability the kind's character reads.
struct PotionSlot {
    PotionUpgrade Upgrade;
    // A member pointer lets ApplyPotions set the right field through one loop instead of a case
    // per upgrade.
    BigAmount PotionModifiers::*Field;
};
using P = PotionModifiers;
constexpr PotionSlot POTION_SLOTS[] = {
    {PotionUpgrade::WarriorPower, &P::PowerMultiplier},
    {PotionUpgrade::WarriorHealth, &P::HealthMultiplier},
    {PotionUpgrade::WarriorSplashDamage, &P::SplashDamage},
    {PotionUpgrade::WarriorShield, &P::ShieldInterval},
    {PotionUpgrade::WarriorUnlimitedShield, &P::ShieldPercentage},
    {PotionUpgrade::ArcherPower, &P::PowerMultiplier},
    {PotionUpgrade::ArcherHealth, &P::HealthMultiplier},
    {PotionUpgrade::ArcherTimeBomb, &P::TimeBombInterval},
    {PotionUpgrade::ArcherTimeBombExpansion, &P::TimeBombAreaRadius},
    {PotionUpgrade::ArcherProgrammedTimeBomb, &P::TimeBombDamagePercentage},
    {PotionUpgrade::BladePower, &P::PowerMultiplier},
    {PotionUpgrade::BladeHealth, &P::HealthMultiplier},
    {PotionUpgrade::BladeSplashDamage, &P::SplashDamage},
    {PotionUpgrade::BladeStun, &P::StunInterval},
    {PotionUpgrade::BladeStunDuration, &P::StunDuration},
    {PotionUpgrade::WizardPower, &P::PowerMultiplier},
    {PotionUpgrade::WizardHealth, &P::HealthMultiplier},
    {PotionUpgrade::WizardPoison, &P::PoisonInterval},
    {PotionUpgrade::WizardPoisonPower, &P::PoisonPower},
    {PotionUpgrade::WizardStun, &P::StunInterval},
    {PotionUpgrade::WizardStunDuration, &P::StunDuration},
    {PotionUpgrade::HealerPower, &P::PowerMultiplier},
    {PotionUpgrade::HealerHealth, &P::HealthMultiplier},
    {PotionUpgrade::HealerTeamHeal, &P::TeamHealInterval},
    {PotionUpgrade::HealerTeamHealPower, &P::TeamHealPower},
};
}  // namespace

void EconomyRules::ApplyPotions() {
    for (const auto& [name, level] : CurrentUser().PotionUpgradeLevelsDictionary) {
        PotionUpgrade upgrade;
        if (!TryParsePotionUpgrade(name, upgrade)) continue;
        const PotionUnitUpgradeData* data = _resources->GetPotionUnitUpgradeData(upgrade);
        if (!data) continue;
        const int unitId = _resources->GetPotionUnitId(upgrade);
        if (unitId < 0) continue;
        for (const PotionSlot& slot : POTION_SLOTS)
            if (slot.Upgrade == upgrade) Potions[unitId].*slot.Field = GetPotionUpgradeValue(level, *data);
    }
}

// Rebuilds the modifiers; call it again after the profile's cards, potions or workshop levels
// change. The reset comes before the source check so that a missing catalogue or profile still
// leaves neutral workshop values, and the check covers the catalogue pointer that the three steps
// use unguarded. Cards must precede the workshop step; potions depend on neither.
void EconomyRules::FoldModifiers() {
    ResetModifiers();
    if (!_resources || !_userController) return;
    ApplyCards();
    ApplyPotions();
    ApplyWorkshop();
}
