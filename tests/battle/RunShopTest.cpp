// What one tap of an upgrade button buys in x1, x10 and MAX: the run's shop alone, with plain objects.

#include <gtest/gtest.h>

#include "battle/RunShop.h"
#include "battle/UnitModel.h"
#include "battle/WorldModel.h"
#include "economy/ConfigController.h"
#include "economy/EconomyRules.h"
#include "economy/GameResources.h"

namespace {

class RunShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Catalogue.Load(VELMORA_SOURCE_DATA_DIR));
        Rules.SetSources(&Catalogue, nullptr, &Tuning);
        Rules.FoldModifiers();
        Run = WorldModel::NewRun();
    }
    /// The prices of `count` levels from `from` on, added up.
    BigAmount Sum(int from, int count, UpgradeType type, int order = 0) const {
        BigAmount total;
        for (int level = from; level < from + count; ++level)
            total = total + Rules.GetUpgradeCostAt(level, order, type);
        return total;
    }
    BigAmount Price(int level, UpgradeType type, int order = 0) const {
        return Rules.GetUpgradeCostAt(level, order, type);
    }

    GameResources Catalogue;
    ConfigController Tuning;
    EconomyRules Rules;
    WorldModel Run;
};

}  // namespace

TEST_F(RunShopTest, ATapBuysAsManyLevelsAsTheModeAndTheGoldAllowEachAtItsOwnPrice) {
    const UpgradeType power = UpgradeType::Power;
    ASSERT_LT(Price(0, power), Price(9, power)) << "prices grow, so the levels differ in price";
    struct Case {
        const char* Name;
        int StartLevel;
        int MaxLevels;
        BigAmount Gold;
        int Levels;
        BigAmount Cost;
    };
    const Case cases[] = {
        {"x1, exactly the price", 0, 1, Price(0, power), 1, Price(0, power)},
        {"x1, one short: the next price to reach", 0, 1, Price(0, power) - BigAmount(1), 0, Price(0, power)},
        {"x1 with plenty buys one", 0, 1, BigAmount(1e9), 1, Price(0, power)},
        {"x10, exactly ten levels", 0, 10, Sum(0, 10, power), 10, Sum(0, 10, power)},
        {"x10 stops at ten however much gold", 0, 10, Sum(0, 10, power) * BigAmount(100), 10,
         Sum(0, 10, power)},
        {"x10 buys what the gold reaches", 0, 10, Sum(0, 8, power) - BigAmount(1), 7, Sum(0, 7, power)},
        {"x10 with nothing affordable shows one level's price", 0, 10, BigAmount(0), 0, Price(0, power)},
        {"x10 from level 5", 5, 10, Sum(5, 3, power), 3, Sum(5, 3, power)},
        {"MAX, as many as the gold pays for", 0, 1000, Sum(0, 15, power), 15, Sum(0, 15, power)},
        {"MAX with a hair less", 0, 1000, Sum(0, 15, power) - BigAmount(1), 14, Sum(0, 14, power)},
        {"MAX never passes its bound", 0, 20, BigAmount(1e30), 20, Sum(0, 20, power)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Run.UnitModels[0].UpgradeLevels[static_cast<size_t>(power)] = c.StartLevel;
        const RunShop::UpgradeQuote quote = RunShop::QuoteUpgrade(Run, &Rules, 0, power, c.Gold, c.MaxLevels);
        EXPECT_EQ(quote.Levels, c.Levels);
        EXPECT_EQ(quote.Cost, c.Cost);
        EXPECT_LE(quote.Levels == 0 ? BigAmount() : quote.Cost, c.Gold) << "never more than the gold";
    }
}

TEST_F(RunShopTest, ExtraUnitsStopAtTheArmysRoomAndLaterKindsPayTheirOrdersPrice) {
    const UpgradeType unit = UpgradeType::Unit;
    const int limit = RunShop::ArmyLimit(&Rules);
    ASSERT_EQ(limit, 20);
    struct Case {
        const char* Name;
        int ExtraUnits;
        int MaxLevels;
        int Levels;
    };
    for (const Case& c :
         {Case{"room for three of ten", limit - 4, 10, 3},
          Case{"MAX fills the army and no more", 0, 1000, limit - 1},
          Case{"a full army buys nothing", limit - 1, 1000, 0}, Case{"x1 with room", 3, 1, 1}}) {
        SCOPED_TRACE(c.Name);
        Run.UnitModels[0].UpgradeLevels[static_cast<size_t>(unit)] = c.ExtraUnits;
        const auto quote = RunShop::QuoteUpgrade(Run, &Rules, 0, unit, BigAmount(1e12), c.MaxLevels);
        EXPECT_EQ(quote.Levels, c.Levels);
        EXPECT_EQ(quote.Cost, c.Levels > 0 ? Sum(c.ExtraUnits, c.Levels, unit) : Price(c.ExtraUnits, unit));
        EXPECT_EQ(quote.Gain, BigAmount(c.Levels > 0 ? c.Levels : 1)) << "the units a tap adds";
    }

    // A kind that joined second pays its order's price; a kind not in the army buys nothing.
    Run.UnitModels[0].UpgradeLevels = {0, 0, 0, 0};
    Run.AddUnitId(1);
    const BigAmount second = Price(0, UpgradeType::Health, 1);
    EXPECT_GT(second, Price(0, UpgradeType::Health, 0));
    auto quote = RunShop::QuoteUpgrade(Run, &Rules, 1, UpgradeType::Health, second, 10);
    EXPECT_EQ(quote.Levels, 1);
    EXPECT_EQ(quote.Cost, second);
    quote = RunShop::QuoteUpgrade(Run, &Rules, 2, UpgradeType::Health, BigAmount(1e12), 10);
    EXPECT_EQ(quote.Levels, 0);
    EXPECT_EQ(quote.Cost, BigAmount());
}

TEST_F(RunShopTest, TheGainIsWhatTheLevelsBoughtAddToTheStat) {
    const UnitData& warrior = Catalogue.GetUnitData(0);
    Run.UnitModels[0].UpgradeLevels[static_cast<size_t>(UpgradeType::Power)] = 2;
    const auto one = RunShop::QuoteUpgrade(Run, &Rules, 0, UpgradeType::Power, BigAmount(1e12), 1);
    EXPECT_EQ(one.Gain, Rules.GetUpgradeValueAt(warrior, 3, 0, UpgradeType::Power) -
                            Rules.GetUpgradeValueAt(warrior, 2, 0, UpgradeType::Power));
    const auto ten = RunShop::QuoteUpgrade(Run, &Rules, 0, UpgradeType::Power, BigAmount(1e12), 10);
    EXPECT_EQ(ten.Gain, Rules.GetUpgradeValueAt(warrior, 12, 0, UpgradeType::Power) -
                            Rules.GetUpgradeValueAt(warrior, 2, 0, UpgradeType::Power));
    EXPECT_GT(ten.Gain, one.Gain * BigAmount(10)) << "each level adds more than the one before";
    // Nothing affordable: what the next level would add.
    const auto none = RunShop::QuoteUpgrade(Run, &Rules, 0, UpgradeType::Power, BigAmount(0), 10);
    EXPECT_EQ(none.Gain, one.Gain);
}
