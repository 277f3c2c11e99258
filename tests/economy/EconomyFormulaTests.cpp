#include <cmath>
#include <limits>

#include "EconomyTestSupport.h"
#include "economy/CardData.h"
#include "economy/GameUtilities.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/UnitData.h"
#include "economy/WorkshopUpgradeData.h"

namespace {
// Compares the quotient with 1, so the tolerance is a share of the expected value and suits huge
// amounts as well as small ones. The expected value must not be 0, and both numbers have to fit a
// double.
void ExpectNearRelative(const BigAmount& actual, double expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.ToDouble() / expected, 1.0, tolerance) << actual.ToDouble() << " vs " << expected;
}
}  // namespace

// A price under 1000 loses its fraction downwards, so 999.99 becomes 999 and not 1000. From 1000
// up the fraction stays. A price below 1 comes out as 0.
TEST_F(EconomyTest, RoundCostCutsOnlyPricesBelowThousand) {
    EXPECT_EQ(EconomyController::RoundCost(BigAmount(999.99)), BigAmount(999));
    EXPECT_EQ(EconomyController::RoundCost(BigAmount(1000.7)), BigAmount(1000.7));
    EXPECT_EQ(EconomyController::RoundCost(BigAmount(0.5)), BigAmount(0));
}

TEST_F(EconomyTest, UnitAndUpgradePricesGrowWithLevelAndOrder) {
    EconomyController* economy = NewEconomy();
    // The unit price is 3 x 1.4^level, floored: 3, 4.2, 5.88, 8.23 and 11.52 give this row.
    const int unitPrices[] = {3, 4, 5, 8, 11};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(economy->GetUpgradeCostAt(level, 0, UpgradeType::Unit), BigAmount(unitPrices[level]))
            << level;
    // The power price is 4 x 1.48^level, floored: 4, 5.92 and 8.76.
    const int powerPrices[] = {4, 5, 8};
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(economy->GetUpgradeCostAt(level, 0, UpgradeType::Power), BigAmount(powerPrices[level]))
            << level;
    EXPECT_EQ(economy->GetUpgradeCostAt(0, 0, UpgradeType::Health), BigAmount(5));
    EXPECT_EQ(economy->GetUpgradeCostAt(0, 0, UpgradeType::AttackSpeed), BigAmount(6));
    EXPECT_EQ(economy->GetUpgradeCostAt(1, 0, UpgradeType::AttackSpeed), BigAmount(9));  // 6 x 1.62

    // A kind joined second pays 25 times the first kind's price before rounding.
    for (int level : {0, 3, 7, 20}) {
        // The order factor has to go in before the floor. At level 3 the price is 12.97 x 25 =
        // 324.18, cut to 324; flooring first would give 12 x 25 = 300. Levels 7 and 20 pass 1000
        // and keep their fraction. The factor is 25^order, hence the 625 for order 2 below, where
        // 1.48f is widened instead of writing 1.48 because the float's rounding error, raised to
        // the 200th power, would exceed the tolerance.
        BigAmount first = BigAmount(4.0f) * BigAmount(1.48f).Pow(level);
        EXPECT_EQ(economy->GetUpgradeCostAt(level, 1, UpgradeType::Power),
                  EconomyController::RoundCost(first * BigAmount(25.0)))
            << level;
    }
    // Big levels stay exact enough to show.
    ExpectNearRelative(economy->GetUpgradeCostAt(200, 2, UpgradeType::Power),
                       4.0 * std::pow(static_cast<double>(1.48f), 200) * 625.0);
}

TEST_F(EconomyTest, PriceDecreasesAreWorkshopPercentages) {
    EconomyController* economy = NewEconomy();
    // No workshop level: no reduction at all (the reset value is 0, not the construction value 1).
    EXPECT_EQ(economy->Workshop.UnitCostDecrease, 0.0);
    // Cost decreases are whole percentages, so 10 means a tenth off. The price picks the field up
    // at the next call, with no recomputation of the modifiers in between.
    economy->Workshop.UnitCostDecrease = 10;
    // floor(3 x 1.4^4 x (1 - 10 x 0.01f)) = floor(10.37)
    EXPECT_EQ(economy->GetUpgradeCostAt(4, 0, UpgradeType::Unit), BigAmount(10));
    // A controller that never computed its modifiers still carries the construction value of 1 percent.
    auto* raw = GameObject::Create("Raw")->AddComponent<EconomyController>();
    // This controller never got its collaborators, so the price at level 0 and order 0 has to come
    // out without catalogue, profile or tuning values.
    EXPECT_EQ(raw->GetUpgradeCostAt(0, 0, UpgradeType::Power), BigAmount(3));  // floor(4 x 0.99)
}

// Covers the methods that take only a unit id and fetch level and order from the run.
TEST_F(EconomyTest, PricesAndStatsFollowTheRun) {
    EconomyController* economy = NewEconomy();
    ScriptedRun run;
    // Unit 0 joined first and unit 3 second, so only unit 3 carries order factors.
    run.Orders = {{0, 0}, {3, 1}};
    run.Levels[{3, UpgradeType::Power}] = 2;
    run.Levels[{3, UpgradeType::Unit}] = 4;
    economy->Init(&run, GameType::Default);

    // Level 2 and order 1 come from the run: 4 x 1.48^2 x 25 = 219.04, floored to 219.
    EXPECT_EQ(economy->GetUpgradeCost(3, UpgradeType::Power),
              EconomyController::RoundCost(BigAmount(4.0f) * BigAmount(1.48f).Pow(2) * BigAmount(25.0)));
    // Unit 0 has no level entry, which the scripted run reports as level 0, so the bare base price
    // is left.
    EXPECT_EQ(economy->GetUpgradeCost(0, UpgradeType::Power), BigAmount(4));
    // For the Unit upgrade the value is the level itself, with no order factor although this unit
    // joined second.
    EXPECT_EQ(economy->GetUpgradeValue(3, UpgradeType::Unit), BigAmount(4));

    const UnitData& wizard = Resources->GetUnitData(3);
    BigAmount power = economy->GetUpgradeValue(3, UpgradeType::Power);
    // Power grows by 1.22 per level and by 10 for joining second, so level 2 gives BasePower x
    // 1.4884 x 10. Prices use 25 for the same step in order.
    ExpectNearRelative(power, wizard.BasePower * std::pow(static_cast<double>(1.22f), 2) * 10.0, 1e-6);
    // Attack speed never carries the order factor.
    ExpectNearRelative(economy->GetUpgradeValueAt(wizard, 0, 4, UpgradeType::AttackSpeed),
                       wizard.BaseAttackSpeed);
    // Health of the same kind joined first carries no factor of 10.
    EXPECT_EQ(economy->GetUpgradeValueAt(wizard, 3, 1, UpgradeType::Health),
              economy->GetUpgradeValueAt(wizard, 3, 0, UpgradeType::Health) * BigAmount(10));
}

// While the switch reports true, stats are computed as if the unit had joined first, and prices
// keep their order factor.
TEST_F(EconomyTest, CaptureOrderSwitchStopsStatGrowthWithOrderButNotPrices) {
    EconomyController* economy = NewEconomy();
    const UnitData& archer = Resources->GetUnitData(1);
    // Both reference numbers are taken before a switch is installed, so they show the behaviour
    // without one.
    BigAmount secondBefore = economy->GetUpgradeValueAt(archer, 2, 1, UpgradeType::Power);
    BigAmount priceBefore = economy->GetUpgradeCostAt(2, 1, UpgradeType::Power);
    bool switchOn = true;
    // The callback captures the flag by reference and is asked at each calculation. Flipping the
    // flag below therefore takes effect without installing the switch again.
    economy->SetOrderMultiplierSwitch([&] { return switchOn; });
    EXPECT_EQ(economy->GetUpgradeValueAt(archer, 2, 1, UpgradeType::Power),
              economy->GetUpgradeValueAt(archer, 2, 0, UpgradeType::Power));
    EXPECT_EQ(economy->GetUpgradeValueAt(archer, 2, 3, UpgradeType::Health),
              economy->GetUpgradeValueAt(archer, 2, 0, UpgradeType::Health));
    EXPECT_EQ(economy->GetUpgradeCostAt(2, 1, UpgradeType::Power), priceBefore);
    switchOn = false;
    // Turning the switch off brings back the exact earlier value, so nothing about the order was
    // lost or cached.
    EXPECT_EQ(economy->GetUpgradeValueAt(archer, 2, 1, UpgradeType::Power), secondBefore);
}

TEST_F(EconomyTest, EnemyGrowthWithoutDifficultyTable) {
    // As a remote table without entries leaves it: the tuning values' growth.
    Config->DifficultyJSON = DifficultyJSON{};
    EconomyController* economy = NewEconomy();
    ScriptedRun run;
    economy->Init(&run, GameType::Default);
    const UnitData& enemy = Resources->GetUnitData(Resources->EpisodeDatas().front().Enemies.front()->UnitId);
    int id = enemy.UnitId;

    // Level 1 of episode 1: 0 + BaseHealth x 1.1^0 x 3.2^0.
    EXPECT_EQ(economy->GetMobUnitValue(id, UpgradeType::Health), BigAmount(enemy.BaseHealth));
    // The Unit value of an enemy is the run's level: 1 here and 5 further down.
    EXPECT_EQ(economy->GetMobUnitValue(id, UpgradeType::Unit), BigAmount(1));
    EXPECT_EQ(economy->GetMobUnitValue(id, UpgradeType::AttackSpeed), BigAmount(enemy.BaseAttackSpeed));
    EXPECT_EQ(economy->GetEpisodeGrowthFactor(1), BigAmount(1));

    run.Level = 5;
    // The episode comes from the profile and the level from the run, so both have to be moved.
    Users->SetCurrentEpisode(3);
    // Growth is 1.1^(level - 1) x 3.2^sqrt(episode - 1). Level 5 of episode 3 gives 1.4641 x
    // 3.2^1.414, about 7.59. The root is taken in single precision and then widened, which keeps
    // the expected exponent a float value.
    double growth = std::pow(static_cast<double>(1.1f), 4) *
                    std::pow(static_cast<double>(3.2f), static_cast<double>(std::sqrt(2.0f)));
    BigAmount health = economy->GetMobUnitValue(id, UpgradeType::Health);
    // A flat amount is added outside the growth: 6 here, 0 at level 1 of episode 1.
    ExpectNearRelative(health, 6.0 + enemy.BaseHealth * growth, 1e-6);
    // Power is derived from the finished health by the ratio of the base values, so it inherits
    // both the growth and the flat amount.
    EXPECT_EQ(economy->GetMobUnitValue(id, UpgradeType::Power),
              health * BigAmount(enemy.BasePower / enemy.BaseHealth));
    EXPECT_EQ(economy->GetMobUnitValue(id, UpgradeType::Unit), BigAmount(5));
    // A tampered episode of 0 is treated as the first instead of taking the root of -1.
    EXPECT_EQ(economy->GetEpisodeGrowthFactor(0), BigAmount(1));
}

TEST_F(EconomyTest, DifficultyTableSuppliesItsEpisodesAndEpisodesPastItContinueItsLastStep) {
    EconomyController* economy = NewEconomy();
    ASSERT_TRUE(DifficultyJSON::TryParse(R"({"Episodes":[{"EGF":1.5,"LGF":1.2},{"EGF":3,"LGF":1.3}]})",
                                         Config->DifficultyJSON));
    EXPECT_EQ(economy->GetEpisodeGrowthFactor(1), BigAmount(1.5f));
    EXPECT_EQ(economy->GetLevelGrowthFactor(1, 4), BigAmount(1.2f).Pow(4));
    EXPECT_EQ(economy->GetEpisodeGrowthFactor(2), BigAmount(3.0f));  // the value itself, not a power
    EXPECT_EQ(economy->GetLevelGrowthFactor(2, 2), BigAmount(1.3f).Pow(2));
    // Past the table: the last entry times its last ratio (3 / 1.5) per episode, and the last level
    // factor plus its last difference (1.3 - 1.2) per episode.
    const double lastStep = static_cast<double>(1.3f) - static_cast<double>(1.2f);
    for (int past = 1; past <= 3; ++past) {
        SCOPED_TRACE(past);
        ExpectNearRelative(economy->GetEpisodeGrowthFactor(2 + past), 3.0 * std::pow(2.0, past), 1e-9);
        ExpectNearRelative(economy->GetLevelGrowthFactor(2 + past, 4),
                           std::pow(static_cast<double>(1.3f) + lastStep * past, 4), 1e-9);
    }
    // The tuning values no longer apply inside or past a table.
    Config->LevelGrowthFactor = 2.0f;
    EXPECT_EQ(economy->GetLevelGrowthFactor(2, 2), BigAmount(1.3f).Pow(2));

    // A last step that falls is continued flat; a one-entry table is continued flat as well.
    struct Case {
        const char* Table;
        float EGF, LGF;
    };
    for (const Case& c : {Case{R"({"Episodes":[{"EGF":4,"LGF":1.5},{"EGF":2,"LGF":1.25}]})", 2.0f, 1.25f},
                          Case{R"({"Episodes":[{"EGF":1.5,"LGF":1.2}]})", 1.5f, 1.2f}}) {
        SCOPED_TRACE(c.Table);
        ASSERT_TRUE(DifficultyJSON::TryParse(c.Table, Config->DifficultyJSON));
        const int size = static_cast<int>(Config->DifficultyJSON.Episodes.size());
        for (int episode = size + 1; episode <= size + 3; ++episode) {
            EXPECT_EQ(economy->GetEpisodeGrowthFactor(episode), BigAmount(c.EGF));
            EXPECT_EQ(economy->GetLevelGrowthFactor(episode, 3), BigAmount(c.LGF).Pow(3));
        }
    }
}

TEST_F(EconomyTest, EveryEpisodeIsAtLeastAsStrongAsTheOneBeforeAtEveryLevel) {
    // The built-in table and far past it: an enemy's health never drops from one episode to the next.
    EconomyController* economy = NewEconomy();
    ASSERT_TRUE(DifficultyJSON::TryParse(ConfigController::DEFAULT_DIFFICULTY_JSON, Config->DifficultyJSON));
    const UnitData& enemy = Resources->GetUnitData(6);
    for (int episode = 2; episode <= 40; ++episode) {
        SCOPED_TRACE(episode);
        for (int level = 1; level <= 30; ++level) {
            const BigAmount before =
                economy->GetMobUnitValueAt(enemy, level, episode - 1, UpgradeType::Health, BigAmount(1));
            const BigAmount now =
                economy->GetMobUnitValueAt(enemy, level, episode, UpgradeType::Health, BigAmount(1));
            ASSERT_GE(now, before) << "level " << level;
        }
    }
    // Episode 11 at level 28 continues episode 10 instead of dropping back to the tuning values.
    const BigAmount tenth = economy->GetMobUnitValueAt(enemy, 28, 10, UpgradeType::Health, BigAmount(1));
    const BigAmount eleventh = economy->GetMobUnitValueAt(enemy, 28, 11, UpgradeType::Health, BigAmount(1));
    EXPECT_GT(eleventh, tenth * BigAmount(2));
    // The highest episode a profile can reach still has a finite, positive strength.
    const int highest = std::numeric_limits<std::int32_t>::max() - 1;
    const BigAmount far = economy->GetMobUnitValueAt(enemy, 30, highest, UpgradeType::Health, BigAmount(1));
    EXPECT_GT(far, eleventh);
}

TEST_F(EconomyTest, EventStrengthFactors) {
    EconomyController* economy = NewEconomy();
    // Before Init no event is running, and both factors are a neutral 1.
    EXPECT_EQ(economy->GetDungeonMultiplier(), BigAmount(1));
    EXPECT_EQ(economy->GetBossMultiplier(), BigAmount(1));

    int enemyIndex = 3;
    Users->SetHighestEventDungeonTier(2);
    Users->SetEventDungeonLevel(1);
    ScriptedRun run;
    // The enemy index arrives through a callback, so raising or resetting the variable changes the
    // factor on the next call.
    economy->Init(&run, GameType::EventDungeon, [&] { return enemyIndex; });
    BigAmount stageHp = Resources->DungeonEventDatas()[1].StartHP;
    // Tier 2, event level 1 and enemy index 3 give 2^1.5 x StartHP x 1.02^3. The event level is a
    // zero-based index, so level 1 reads the second stage.
    EXPECT_EQ(economy->GetDungeonMultiplier(), BigAmount(2).Pow(1.5) * stageHp * BigAmount(1.02f).Pow(3));
    EXPECT_EQ(economy->GetBossMultiplier(), BigAmount(1));
    enemyIndex = 0;
    ExpectNearRelative(economy->GetDungeonMultiplier(), std::pow(2.0, 1.5) * stageHp.ToDouble());

    // The event factor multiplies the enemy's health.
    const UnitData& enemy = Resources->GetUnitData(Resources->DungeonEventDatas()[1].Enemies.front()->UnitId);
    EXPECT_EQ(economy->GetMobUnitValue(enemy.UnitId, UpgradeType::Health),
              BigAmount(enemy.BaseHealth) * economy->GetDungeonMultiplier());

    // A stage past the table uses the last one rather than reading outside it.
    Users->SetEventDungeonLevel(static_cast<int>(Resources->DungeonEventDatas().size()) + 5);
    // The enemy index is still 0, so 1.02^0 = 1 drops out and only the tier term and the last
    // stage's StartHP remain.
    EXPECT_EQ(economy->GetDungeonMultiplier(),
              BigAmount(2).Pow(1.5) * Resources->DungeonEventDatas().back().StartHP);

    Users->SetHighestEventBossTier(3);
    Users->SetEventBossLevel(2);
    // A second Init switches the same controller to another game type, and the dungeon factor
    // falls back to 1 although its profile values are still set.
    economy->Init(&run, GameType::EventBoss);
    EXPECT_EQ(economy->GetDungeonMultiplier(), BigAmount(1));
    // Tier 3 and level 2 give 3^1.5 x 1.8^2, about 16.84.
    EXPECT_EQ(economy->GetBossMultiplier(), BigAmount(3).Pow(1.5) * BigAmount(1.8f).Pow(2));
    EXPECT_EQ(EconomyController::GetBossMultiplierAt(1, 0), BigAmount(1));
}

TEST_F(EconomyTest, CrownMultipliers) {
    EconomyController* economy = NewEconomy();
    EXPECT_EQ(economy->GetEpisodeCrownMultiplier(1), BigAmount(1));
    EXPECT_EQ(economy->GetEpisodeCrownMultiplier(2), BigAmount(1.8f));
    // The multiplier is 1 + 0.8 x (episode - 1), so episode 3 gives 2.6. It is spelled out in
    // floats because the comparison is exact and a plain 2.6 would differ in the last digits.
    EXPECT_EQ(economy->GetEpisodeCrownMultiplier(3), BigAmount(0.8f * 2.0f + 1.0f));
    EXPECT_EQ(economy->GetIAPCrownMultipliers(), 1.0);
    // The purchases multiply each other: 1.5, then x 2 = 3, then x 3 = 9. Each flag counts as soon
    // as the profile holds it.
    Users->SetRemoveAdsBought(true);
    EXPECT_EQ(economy->GetIAPCrownMultipliers(), 1.5);
    Users->SetStarterPackBought(true);
    EXPECT_EQ(economy->GetIAPCrownMultipliers(), 3.0);
    Users->SetEpicPackBought(true);
    EXPECT_EQ(economy->GetIAPCrownMultipliers(), 9.0);
}

TEST_F(EconomyTest, WorkshopPotionAndCardPricesAndValues) {
    EconomyController* economy = NewEconomy();
    WorkshopUpgradeData shared;
    // The shared curve is 50 + 80 x level + 50 x 1.2^level: 100 at level 0, 50 + 80 + 60 = 190 at
    // level 1, 50 + 160 + 72 = 282 at level 2.
    EXPECT_EQ(economy->GetWorkshopUpgradeCost(0, shared), BigAmount(100));
    EXPECT_EQ(economy->GetWorkshopUpgradeCost(1, shared), BigAmount(190));
    EXPECT_EQ(economy->GetWorkshopUpgradeCost(2, shared), BigAmount(282));
    // Far up the curve the exponential term dominates and nothing is cut.
    ExpectNearRelative(economy->GetWorkshopUpgradeCost(100, shared),
                       50.0 + 80.0 * 100 + 50.0 * std::pow(static_cast<double>(1.2f), 100), 1e-6);

    WorkshopUpgradeData own;
    // Set so that the price comes from the record's own curve instead of the shared one.
    own.IsOverrideCost = true;
    own.CostPolynomailData = {10.0f, 2.0f, 2.0f, PolynomialOption::BaseLevelSumLevel, false};
    EXPECT_EQ(economy->GetWorkshopUpgradeCost(3, own),
              BigAmount(46));  // 10 + (2 x 3)^2; form and flag ignored
    // The floor applies to the whole sum: 0.5 + 1.5 = 2, whereas flooring each part would give 1.
    own.CostPolynomailData = {0.5f, 1.5f, 1.0f, PolynomialOption::BaseLevel, false};
    EXPECT_EQ(economy->GetWorkshopUpgradeCost(1, own), BigAmount(2));  // floor(0.5 + 1.5)

    own.ValuePolynomialData = {10.0f, 2.0f, 2.0f, PolynomialOption::BaseLevel, false};
    EXPECT_EQ(EconomyController::GetWorkshopUpgradeValue(3, own), BigAmount(46));

    EXPECT_EQ(EconomyController::GetPotionUpgradeCost(0, 0), BigAmount(400));
    EXPECT_EQ(EconomyController::GetPotionUpgradeCost(1, 0), BigAmount(800));
    // The price doubles with each step of either argument, 400 x 2^(2 + 1) = 3200 here and 400 x
    // 2^4 = 6400 below.
    EXPECT_EQ(EconomyController::GetPotionUpgradeCost(2, 1), BigAmount(3200));
    EXPECT_EQ(EconomyController::GetPotionUpgradeCost(0, 4), BigAmount(6400));

    PotionUnitUpgradeData potion;
    potion.ValuePolynomialData = {1.0f, 0.15f, 3.0f, PolynomialOption::BaseLevelSumLevel, true};
    // A potion value is linear, base + rate x level. The exponent of 3 set above has no effect,
    // nor do the form and the flag.
    EXPECT_EQ(EconomyController::GetPotionUpgradeValue(3, potion), BigAmount(1.0f + 0.15f * 3.0f));

    CardData card;
    card.ValuePolynomialData = {10.0f, 2.0f, 2.0f, PolynomialOption::BaseLevelSumLevel, false};
    // A card does honour the form: BaseLevelSumLevel adds the level, so 10 + (2 x 3)^2 + 3 = 49,
    // where the workshop formula stops at 46.
    EXPECT_EQ(EconomyController::GetCardValue(3, card), BigAmount(49));
}

TEST_F(EconomyTest, GameSpeedIsAnnouncedAndStartsAtOneInEveryController) {
    EconomyController* economy = NewEconomy();
    EXPECT_EQ(economy->GameSpeed, 1.0f);
    std::vector<float> heard;
    Subscription sub =
        EconomyController::GameSpeedChanged.Subscribe([&](float speed) { heard.push_back(speed); });
    economy->SetGameSpeed(2.0f);
    economy->SetGameSpeed(3.0f);
    EXPECT_EQ(economy->GameSpeed, 3.0f);
    EXPECT_EQ(heard, (std::vector<float>{2.0f, 3.0f}));
    // The first controller still runs at 3, so the speed belongs to each controller, while the
    // announcement is shared through the class.
    EXPECT_EQ(NewEconomy()->GameSpeed, 1.0f);
}
