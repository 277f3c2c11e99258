// The shared economy rules: growth polynomial, card stars and slot prices, unit unlock price,
// the card draw and the chance roll.

#include <gtest/gtest.h>

#include <set>

#include "economy/GameUtilities.h"
#include "economy/PolynomialData.h"
#include "platform/random/Random.h"

namespace {
// Builds a curve in one expression, so a test line shows all its numbers. The values are float, so
// inputs such as 0.9 are not exact, and tests using them need a tolerance or a result that is cut
// to an integer.
PolynomialData Curve(float base, float growth, float exponent, PolynomialOption option,
                     bool integer = false) {
    PolynomialData p;
    p.Base = base;
    p.GrowthRate = growth;
    p.Exponent = exponent;
    p.PolynomialOption = option;
    p.IsInteger = integer;
    return p;
}
double Value(const BigAmount& a) {
    return a.ToDouble();
}
}  // namespace

TEST(CatalogueUtilitiesTest, PolynomialForms) {
    // The plain form is base + (growth x level)^exponent: 10 + (2 x 3)^2 = 46. The other form adds
    // the level on top, 46 + 3 = 49.
    EXPECT_DOUBLE_EQ(Value(GameUtilities::GetPolynomial(3, Curve(10, 2, 2, PolynomialOption::BaseLevel))),
                     46.0);
    EXPECT_DOUBLE_EQ(
        Value(GameUtilities::GetPolynomial(3, Curve(10, 2, 2, PolynomialOption::BaseLevelSumLevel))), 49.0);
    // Level 0 with a positive exponent is the base under both forms.
    EXPECT_DOUBLE_EQ(
        Value(GameUtilities::GetPolynomial(0, Curve(1.5f, 3, 1.3f, PolynomialOption::BaseLevel))), 1.5);
    EXPECT_DOUBLE_EQ(
        Value(GameUtilities::GetPolynomial(0, Curve(1.5f, 3, 1.3f, PolynomialOption::BaseLevelSumLevel))),
        1.5);
    // An unknown form gives 0 rather than an error.
    EXPECT_TRUE(GameUtilities::GetPolynomial(3, Curve(10, 2, 2, static_cast<PolynomialOption>(7))).IsZero());
}

TEST(CatalogueUtilitiesTest, IntegerCutOnlyBelowOneThousand) {
    // 10 + (0.9 x 3)^1 = 12.7 -> 12; 1000 + (234.5 x 1)^1 = 1234.5 stays.
    EXPECT_DOUBLE_EQ(
        Value(GameUtilities::GetPolynomial(3, Curve(10, 0.9f, 1, PolynomialOption::BaseLevel, true))), 12.0);
    // The cut depends on the result, not on the flag alone: 1234.5 is not below 1000, so its
    // fraction survives although IsInteger is set.
    EXPECT_NEAR(
        Value(GameUtilities::GetPolynomial(1, Curve(1000, 234.5f, 1, PolynomialOption::BaseLevel, true))),
        1234.5, 1e-9);
    EXPECT_NEAR(
        Value(GameUtilities::GetPolynomial(3, Curve(10, 0.9f, 1, PolynomialOption::BaseLevel, false))), 12.7,
        1e-5);
    // (base + growth^exponent) x multiplier, floored below 1000: (2 + 3^2) x 1.5 = 16.5 -> 16.
    EXPECT_DOUBLE_EQ(Value(GameUtilities::GetPolynomialValueInt(2, 3, 2, 1.5)), 16.0);
    // (1000 + 2^1) x 1.25 = 1252.5 keeps its half, because the floor applies only below 1000 here
    // too.
    EXPECT_DOUBLE_EQ(Value(GameUtilities::GetPolynomialValueInt(1000, 2, 1, 1.25)), 1252.5);
}

TEST(CatalogueUtilitiesTest, CardStarsAndProgress) {
    struct Case {
        int Copies, Stars, Numerator, Denominator;
    };
    // Stars follow total copies: the second comes at 3, the third at 5, the fourth at 8 and the
    // seventh, the last, by 32. The numerator instead subtracts the steps already paid, added up:
    // 10 copies leave 10 - (3 + 5) = 2, and 31 leave 31 - (3 + 5 + 8 + 12) = 3. So 5 copies have
    // three stars and show 2 of 8.
    const Case cases[] = {{0, 1, 0, 3},   {2, 1, 2, 3},   {3, 2, 0, 5},    {4, 2, 1, 5},
                          {5, 3, 2, 8},   {8, 4, 0, 12},  {10, 4, 2, 12},  {31, 6, 3, 32},
                          {32, 7, 4, 32}, {80, 7, 0, 32}, {100, 7, 20, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameUtilities::GetCardStarCount(c.Copies), c.Stars) << c.Copies;
        EXPECT_EQ(GameUtilities::GetLevelCardCount(c.Copies), c.Numerator) << c.Copies;
        EXPECT_EQ(GameUtilities::GetNextLevelCardCount(c.Copies), c.Denominator) << c.Copies;
    }
}

TEST(CatalogueUtilitiesTest, SlotPricesAndUnlockPrice) {
    EXPECT_EQ(GameUtilities::GetNewCardSlotCost(0), 0);
    EXPECT_EQ(GameUtilities::GetNewCardSlotCost(1), 50);
    EXPECT_EQ(GameUtilities::GetNewCardSlotCost(16), 4500);
    // Prices exist for 0 to 16. An index past either end, negative ones included, answers 99999
    // instead of reading outside the range.
    EXPECT_EQ(GameUtilities::GetNewCardSlotCost(17), 99999);
    EXPECT_EQ(GameUtilities::GetNewCardSlotCost(-1), 99999);
    // Each further unlock costs ten times the one before: 250, 2500, 25000.
    EXPECT_DOUBLE_EQ(Value(GameUtilities::GetNewUnitUnlockCost(0)), 250.0);
    EXPECT_DOUBLE_EQ(Value(GameUtilities::GetNewUnitUnlockCost(1)), 2500.0);
    EXPECT_DOUBLE_EQ(Value(GameUtilities::GetNewUnitUnlockCost(2)), 25000.0);
}

TEST(CatalogueUtilitiesTest, RandomCardSkipsCompleteAndSpecialCards) {
    Random::Seed(7);
    OrderedMap<std::string, int> counts;
    // 80 copies make a card complete. Filling the whole pool and then taking one copy from Health
    // leaves a single candidate, so all 50 draws must return it.
    for (int v = 0; v <= 10; ++v) counts.Set(CardEnumName(static_cast<CardEnum>(v)), 80);
    counts.Set("Health", 79);  // one short of complete: still drawn
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GameUtilities::GetRandomNewCard(counts), CardEnum::Health);

    std::set<CardEnum> drawn;
    // A card absent from the map counts as not complete, so an empty map leaves the whole pool
    // open. The fixed seed makes the 2000 draws repeatable, and they must reach all 11 cards.
    for (int i = 0; i < 2000; ++i) drawn.insert(GameUtilities::GetRandomNewCard({}));
    EXPECT_EQ(drawn.size(), 11u);
    for (CardEnum c : drawn) EXPECT_LE(static_cast<int>(c), 10);

    counts.Set("Health", 80);
    // With no candidate left the draw has to return None, which callers must expect once a
    // collection is full.
    EXPECT_EQ(GameUtilities::GetRandomNewCard(counts), CardEnum::None);
}

TEST(CatalogueUtilitiesTest, ChanceRollAndExclusions) {
    Random::Seed(11);
    int zero = 0, full = 0;
    for (int i = 0; i < 1000; ++i) {
        zero += GameUtilities::IsRandom(0) ? 1 : 0;
        full += GameUtilities::IsRandom(100) ? 1 : 0;
    }
    // A chance of 0 may still hit once in the 1000 rolls, while a chance of 100 may not miss at
    // all.
    EXPECT_LE(zero, 1);
    EXPECT_EQ(full, 1000);
    // Excluding 0, 1 and 3 leaves only 2, which shows that the upper bound 4 is itself outside the
    // range.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(GameUtilities::GetRandomIntNotIncluding(0, 4, {0, 1, 3}), 2);
}

TEST(CatalogueUtilitiesTest, CameraContainment) {
    // Three corners describe the view: x runs from -2 to 2 and y from -4 to 4. The points (1.5, 0)
    // and (0, 3.5) lie within it, but with the size argument of 1 they reach past the right and
    // top edges, so both are rejected.
    const Vector2 bl{-2, -4}, br{2, -4}, tl{-2, 4};
    EXPECT_TRUE(GameUtilities::IsDungeonEnemyInsideCamera({0, 0}, 1, bl, br, tl));
    EXPECT_FALSE(GameUtilities::IsDungeonEnemyInsideCamera({1.5f, 0}, 1, bl, br, tl));
    EXPECT_FALSE(GameUtilities::IsDungeonEnemyInsideCamera({0, 3.5f}, 1, bl, br, tl));
}
