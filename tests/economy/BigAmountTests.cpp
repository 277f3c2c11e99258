#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "economy/BigAmount.h"
#include "economy/BigAmountJson.h"

namespace {
BigAmount Big(double mantissa, int64_t exponent) {
    return BigAmount::FromMantissaExponent(mantissa, exponent);
}

void ExpectParts(const BigAmount& value, double mantissa, int64_t exponent) {
    EXPECT_DOUBLE_EQ(value.Mantissa(), mantissa);
    EXPECT_EQ(value.Exponent(), exponent);
}
}  // namespace

TEST(BigAmountTest, ConstructionNormalisesMantissaIntoOneToTen) {
    struct Case {
        double input;
        double mantissa;
        int64_t exponent;
    };
    const Case cases[] = {
        {0.0, 0.0, 0},       {1.0, 1.0, 0},
        {-1.0, -1.0, 0},     {1234.0, 1.234, 3},
        {999.9, 9.999, 2},   {0.00015, 1.5, -4},
        {-0.5, -5.0, -1},    {1e308, 1.0, 308},
        {1e-300, 1.0, -300}, {9.999999999999999, 9.999999999999999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ExpectParts(BigAmount(c.input), c.mantissa, c.exponent);
    }
    ExpectParts(BigAmount(std::numeric_limits<int32_t>::max()), 2.147483647, 9);
    ExpectParts(BigAmount(std::numeric_limits<int32_t>::min()), -2.147483648, 9);
    // A float converts through its exact double value, not through its shortest text.
    ExpectParts(BigAmount(1.48f), static_cast<double>(1.48f), 0);
    // Not-a-number never enters the amounts.
    EXPECT_TRUE(BigAmount(std::nan("")).IsZero());
    ExpectParts(Big(12345.0, 10), 1.2345, 14);
    ExpectParts(Big(0.05, 3), 5.0, 1);
}

TEST(BigAmountTest, AdditionKeepsWholeSumsWholeAndDropsNegligibleAddends) {
    EXPECT_EQ(BigAmount(299) + BigAmount(18), BigAmount(317));
    EXPECT_EQ((BigAmount(299) + BigAmount(18)).ToDouble(), 317.0);
    EXPECT_EQ(BigAmount(0.1) + BigAmount(0.2), BigAmount(0.3));
    EXPECT_EQ(BigAmount(5) - BigAmount(5), BigAmount());
    EXPECT_EQ((BigAmount(5) - BigAmount(5)).Exponent(), 0);
    EXPECT_EQ(BigAmount(3) - BigAmount(10), BigAmount(-7));
    EXPECT_EQ(BigAmount(-3) + BigAmount(), BigAmount(-3));
    // Sums are kept to 14 digits of the larger addend; anything smaller is lost.
    EXPECT_EQ(Big(1, 14) + BigAmount(1), BigAmount(100000000000001.0));
    EXPECT_EQ(Big(1, 15) + BigAmount(1), Big(1, 15));
    EXPECT_EQ(Big(1, 18) + BigAmount(1), Big(1, 18));
    EXPECT_EQ(BigAmount(1) + Big(1, 400), Big(1, 400));
    ExpectParts(Big(9.5, 300) + Big(5, 299), 1.0, 301);
}

TEST(BigAmountTest, MultiplicationAndDivisionCarryExponents) {
    ExpectParts(Big(5, 300) * Big(4, 300), 2.0, 601);
    ExpectParts(Big(2, 600) / Big(4, 300), 5.0, 299);
    EXPECT_EQ(BigAmount(6) / BigAmount(3), BigAmount(2));
    EXPECT_EQ(BigAmount(-6) * BigAmount(0.5), BigAmount(-3));
    EXPECT_EQ(BigAmount(7) * BigAmount(), BigAmount());
    // Division by zero yields zero instead of poisoning every amount derived from it.
    EXPECT_EQ(BigAmount(7) / BigAmount(), BigAmount());
    // Exponents saturate rather than wrap around.
    BigAmount huge = Big(1, std::numeric_limits<int64_t>::max() - 1);
    EXPECT_GE(huge * huge, huge);
    EXPECT_EQ((huge * huge).Exponent(), BigAmount::MAX_EXPONENT);
}

TEST(BigAmountTest, PowersWithIntegerAndRealExponents) {
    EXPECT_EQ(BigAmount(2).Pow(10), BigAmount(1024));
    EXPECT_EQ(BigAmount(-2).Pow(3), BigAmount(-8));
    EXPECT_EQ(BigAmount(-2).Pow(2), BigAmount(4));
    EXPECT_EQ(BigAmount(2).Pow(-1), BigAmount(0.5));
    EXPECT_EQ(BigAmount(123).Pow(0), BigAmount(1));
    EXPECT_EQ(BigAmount().Pow(3), BigAmount());
    ExpectParts(BigAmount(10).Pow(400), 1.0, 400);
    // 1.48^2 in the float the tuning value is held in.
    EXPECT_DOUBLE_EQ(BigAmount(1.48f).Pow(2).ToDouble(),
                     static_cast<double>(1.48f) * static_cast<double>(1.48f));
    // Past the range of a double the power still lands.
    BigAmount big = BigAmount(7).Pow(1000);
    EXPECT_EQ(big.Exponent(), 845);
    EXPECT_NEAR(big.Mantissa(), 1.2532566399657, 1e-9);

    EXPECT_EQ(BigAmount(4).Pow(0.5), BigAmount(2));
    ExpectParts(Big(1, 300).Pow(1.5), 1.0, 450);
    EXPECT_NEAR(BigAmount(3).Pow(1.5).ToDouble(), std::pow(3.0, 1.5), 1e-12);
    BigAmount real = Big(5, 300).Pow(1.07);
    EXPECT_EQ(real.Exponent(), 321);
    EXPECT_NEAR(real.Mantissa(), std::pow(10.0, 1.07 * std::log10(5e300) - 321), 1e-9);
    EXPECT_TRUE(BigAmount(-8).Pow(0.5).IsZero());
}

TEST(BigAmountTest, ComparisonsOrderBySignExponentAndMantissa) {
    const BigAmount ordered[] = {Big(-5, 300),   BigAmount(-1000), BigAmount(-999), BigAmount(-0.5),
                                 BigAmount(),    BigAmount(1e-5),  BigAmount(0.5),  BigAmount(5),
                                 BigAmount(999), BigAmount(1000),  Big(5, 300),     Big(1, 301)};
    for (size_t i = 0; i < std::size(ordered); ++i)
        for (size_t j = 0; j < std::size(ordered); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(ordered[i] < ordered[j], i < j);
            EXPECT_EQ(ordered[i] == ordered[j], i == j);
            EXPECT_EQ(ordered[i] >= ordered[j], i >= j);
        }
    EXPECT_EQ(BigAmount::Max(BigAmount(-3), BigAmount(2)), BigAmount(2));
    EXPECT_EQ(BigAmount::Min(BigAmount(-3), BigAmount(2)), BigAmount(-3));
    EXPECT_EQ((-BigAmount(4)).Abs(), BigAmount(4));
}

TEST(BigAmountTest, FloorAndRound) {
    struct Case {
        double input;
        double floor;
        double round;
    };
    const Case cases[] = {
        {2.7, 2, 3},    {-2.3, -3, -2}, {0.5, 0, 0},    {1.5, 1, 2},    {2.5, 2, 2},         {3.5, 3, 4},
        {-2.5, -3, -2}, {0.05, 0, 0},   {-0.05, -1, 0}, {0.4999, 0, 0}, {999.99, 999, 1000}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(BigAmount(c.input).Floor(), BigAmount(c.floor));
        EXPECT_EQ(BigAmount(c.input).Round(), BigAmount(c.round));
    }
    // From 10^17 up every amount is whole already: the mantissa is kept as it is.
    BigAmount big = Big(1.23456789012345678, 17);
    EXPECT_EQ(big.Round(), big);
    EXPECT_EQ(big.Floor(), big);
    EXPECT_EQ(Big(2.5, 16).Round(), Big(2.5, 16));
}

TEST(BigAmountTest, ToDoubleIsExactForWholeAmountsAndClampsOutOfRange) {
    EXPECT_EQ(Big(1.23, 2).ToDouble(), 123.0);
    EXPECT_EQ(BigAmount(0.15).ToDouble(), 0.15);
    EXPECT_EQ(BigAmount(-1234.5).ToDouble(), -1234.5);
    EXPECT_EQ(Big(1, 309).ToDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Big(-1, 309).ToDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Big(1, -400).ToDouble(), 0.0);
}

TEST(BigAmountJsonTest, StoredFormRoundTripsInMemberOrder) {
    EXPECT_EQ(ToJsonText(BigAmount(1234.5)), R"({"mantissa":1.2345,"exponent":3})");
    EXPECT_EQ(ToJsonText(BigAmount()), R"({"mantissa":0.0,"exponent":0})");
    for (const BigAmount& value :
         {BigAmount(0.1), BigAmount(-7), Big(5.5, 13), Big(1, 303), Big(3.25, -40)}) {
        BigAmount back;
        ASSERT_TRUE(TryParseBigAmountJson(ToJsonText(value), back));
        EXPECT_EQ(back, value);
    }
    nlohmann::ordered_json json = Big(2, 40);
    EXPECT_EQ(json.get<BigAmount>(), Big(2, 40));
}

TEST(BigAmountJsonTest, MalformedStoredFormIsReportedAndLeavesTheValue) {
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"mantissa": 1.5})",
        R"({"exponent": 3})",
        R"({"mantissa": "1.5", "exponent": 3})",
        R"({"mantissa": 1.5, "exponent": 3.5})",
        R"({"mantissa": 1.5, "exponent": "3"})",
        R"({"mantissa": 1.5, "exponent": 1e30})",
        R"({"mantissa": 1.5, "exponent": 18446744073709551615})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        BigAmount value(42);
        EXPECT_FALSE(TryParseBigAmountJson(text, value));
        EXPECT_EQ(value, BigAmount(42));
    }
    auto json = nlohmann::ordered_json::parse(R"({"mantissa": true, "exponent": 1})");
    EXPECT_THROW(json.get<BigAmount>(), nlohmann::ordered_json::type_error);
    // A writer that does not normalise, or keeps whole exponents as reals, is still read correctly.
    BigAmount value;
    ASSERT_TRUE(TryParseBigAmountJson(R"({"mantissa": 12.5, "exponent": 2.0})", value));
    EXPECT_EQ(value, BigAmount(1250));
}
