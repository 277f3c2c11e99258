// The formulas run with no engine, scene or registry: plain objects wired by hand, as the
// tools and the simulator use them.

#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "economy/ConfigController.h"
#include "economy/EconomyRules.h"
#include "economy/GameResources.h"

TEST(EconomyRulesTest, PricesAndStatsNeedNoEngine) {
    GameResources catalogue;
    ASSERT_TRUE(catalogue.Load(VELMORA_SOURCE_DATA_DIR));
    ConfigController tuning;
    ScriptedRun run;
    run.Levels[{0, UpgradeType::Power}] = 2;

    EconomyRules rules;
    rules.SetSources(&catalogue, nullptr, &tuning);
    rules.SetWorld(&run);
    // With no profile the modifiers fold to their neutral values.
    rules.FoldModifiers();
    EXPECT_EQ(rules.GetUpgradeCostAt(0, 0, UpgradeType::Unit), BigAmount(3));
    EXPECT_EQ(rules.GetUpgradeCost(0, UpgradeType::Power), rules.GetUpgradeCostAt(2, 0, UpgradeType::Power));
    EXPECT_GT(rules.GetUpgradeValue(0, UpgradeType::Power),
              rules.GetUpgradeValueAt(catalogue.GetUnitData(0), 0, 0, UpgradeType::Power));

    EXPECT_EQ(rules.Workshop.MaxUnitCount, 20.0);
    EXPECT_EQ(rules.Potion(4).TeamHealPower, BigAmount(1));
    EXPECT_EQ(rules.Potion(9).PowerMultiplier, BigAmount(1))
        << "ids outside the five kinds read the defaults";
}
