#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>
#include <vector>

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
    // A zero has exponent 0, so next to a tiny amount it looks like the bigger addend; the sum is
    // still the other addend, unchanged.
    for (const BigAmount& other : {Big(5, -40), Big(-3.25, -18), Big(7, -17), Big(2.5, 40), Big(-1, 300)})
        for (const BigAmount& zero : {BigAmount(), -BigAmount()}) {
            SCOPED_TRACE(other.Exponent());
            const BigAmount left = zero + other, right = other + zero;
            EXPECT_EQ(std::memcmp(&left, &other, sizeof other), 0) << "zero + other";
            EXPECT_EQ(std::memcmp(&right, &other, sizeof other), 0) << "other + zero";
        }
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

// Real powers whose decades alone overflow the exponent saturate on the side the power goes to, with
// the sign a whole odd power keeps.
/// Distance in representable doubles between two reals of the same sign.
int64_t UlpsApart(double a, double b) {
    int64_t ia;
    int64_t ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

TEST(BigAmountTest, HalfIntegerPowersStayWithinAFewUlpOfTheExactPower) {
    // Mantissas over the whole decade and exponents of both signs and parities; the exact power is
    // worked in long double, its half decade included.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int64_t> exponent(-400, 400);
    // Each rounding step (root, products, reciprocal, the half decade, normalising) costs up to half an ulp.
    const std::pair<double, int64_t> bounds[] = {{0.5, 2},  {1.5, 2},  {2.5, 3},
                                                 {-0.5, 2}, {-1.5, 3}, {-2.5, 3}};
    for (const auto& [power, bound] : bounds) {
        SCOPED_TRACE(power);
        int64_t worst = 0;
        for (int i = 0; i < 4000; ++i) {
            const BigAmount base = BigAmount::FromMantissaExponent(mantissa(random), exponent(random));
            const BigAmount r = base.Pow(power);
            const long double decades = static_cast<long double>(base.Exponent()) * power;
            const long double whole = std::floor(decades);
            long double exact =
                std::pow(static_cast<long double>(base.Mantissa()), static_cast<long double>(power)) *
                std::pow(10.0L, decades - whole);
            auto e = static_cast<int64_t>(whole);
            while (exact >= 10.0L) {
                exact /= 10.0L;
                ++e;
            }
            while (exact < 1.0L) {
                exact *= 10.0L;
                --e;
            }
            ASSERT_EQ(r.Exponent(), e) << base.Mantissa() << "e" << base.Exponent();
            worst = std::max(worst, UlpsApart(r.Mantissa(), static_cast<double>(exact)));
        }
        EXPECT_LE(worst, bound);
    }
    // Exact where the power is: whole squares and their decades.
    EXPECT_EQ(BigAmount(4).Pow(1.5), BigAmount(8));
    ExpectParts(Big(4, 2).Pow(0.5), 2.0, 1);
    ExpectParts(Big(4, -4).Pow(-0.5), 5.0, 1);
    ExpectParts(Big(1, -3).Pow(1.5), std::sqrt(10.0), -5);
    ExpectParts(Big(1, -1).Pow(-1.5), std::sqrt(10.0), 1);
    // Negative bases and exponents too large for the short way keep the general rules.
    EXPECT_TRUE(BigAmount(-4).Pow(1.5).IsZero());
    ExpectParts(Big(1, 3'000'000'000'000'000'000).Pow(0.5), 1.0, 1'500'000'000'000'000'000);
    EXPECT_EQ(Big(1, 3'000'000'000'000'000'000).Pow(2.5),
              BigAmount::FromMantissaExponent(1.0, BigAmount::MAX_EXPONENT));
}

TEST(BigAmountTest, RealPowersBeyondTheExponentSaturate) {
    const int64_t top = BigAmount::MAX_EXPONENT;
    struct Case {
        BigAmount base;
        double power;
        double mantissa;
        int64_t exponent;
    };
    const Case cases[] = {
        {BigAmount(2), 1e30, 1.0, top},
        {BigAmount(2), -1e30, 1.0, -top},
        {BigAmount(0.5), 1e30, 1.0, -top},
        {BigAmount(-2), 1e30, 1.0, top},
        {Big(-2, 0), 3e19, 1.0, top},
        {Big(5, 1'000'000'000'000), 1e7, 1.0, top},
        {Big(5, -1'000'000'000'000), 1e7, 1.0, -top},
        {Big(-5, 1'000'000'000'000), 1e7 + 1, -1.0, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base.Mantissa() << "e" << c.base.Exponent() << " ^ " << c.power);
        const BigAmount r = c.base.Pow(c.power);
        EXPECT_EQ(r.Mantissa(), c.mantissa);
        EXPECT_EQ(r.Exponent(), c.exponent);
    }
    // Huge powers whose decades nearly cancel the exponent's share do not saturate: 0.9^5e18.
    const BigAmount shrinking = Big(9, -1).Pow(5e18);
    EXPECT_NEAR(static_cast<double>(shrinking.Exponent()), 5e18 * std::log10(0.9), 1e4);
    EXPECT_GE(shrinking.Mantissa(), 1.0);
    EXPECT_LT(shrinking.Mantissa(), 10.0);
    // Odd and even whole powers of negative bases, on the fast path and the general one.
    EXPECT_EQ(BigAmount(-2).Pow(3.0), BigAmount(-8));
    EXPECT_EQ(BigAmount(-2).Pow(2.0), BigAmount(4));
    EXPECT_EQ(Big(-2, 1).Pow(-1.0), BigAmount(-0.05));
    // 2^1025 does not fit a double, so these take the general path.
    const BigAmount oddGeneral = BigAmount(-2).Pow(1025.0);
    EXPECT_LT(oddGeneral, BigAmount());
    EXPECT_EQ(oddGeneral.Exponent(), 308);
    EXPECT_NEAR(oddGeneral.Mantissa(), -3.5953862697246318, 1e-12);
    EXPECT_GT(BigAmount(-2).Pow(1026.0), BigAmount());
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
            EXPECT_EQ(BigAmount::Compare(ordered[i], ordered[j]), (i > j) - (i < j));
        }
    EXPECT_EQ(BigAmount::Max(BigAmount(-3), BigAmount(2)), BigAmount(2));
    EXPECT_EQ(BigAmount::Min(BigAmount(-3), BigAmount(2)), BigAmount(-3));
}

// Normalising finds the decade without log10 where it can; it must land exactly where log10 does,
// or stored and displayed amounts would shift in their last digit.
TEST(BigAmountTest, DecadeOfEverySizeIsTheOneLog10Gives) {
    std::vector<double> sizes;
    for (int e = -330; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        if (!(p > 0.0) || !std::isfinite(p)) continue;
        for (double near :
             {p, std::nextafter(p, 0.0), std::nextafter(p, std::numeric_limits<double>::infinity()),
              p * (1 + 2e-12), p * (1 - 2e-12), 2.5 * p, 9.999999999999 * p})
            if (near > 0.0 && std::isfinite(near)) sizes.push_back(near);
    }
    for (int k = -1074; k <= 1023; ++k) sizes.push_back(std::ldexp(1.0, k));
    std::mt19937_64 bits(42);
    while (sizes.size() < 400'000) {
        double x;
        const uint64_t raw = bits() & 0x7fffffffffffffffULL;
        std::memcpy(&x, &raw, sizeof x);
        if (x > 0.0 && std::isfinite(x)) sizes.push_back(x);
    }
    int64_t wrong = 0;
    for (double x : sizes)
        if (BigAmountDetail::DecimalExponent(x) != static_cast<int64_t>(std::floor(std::log10(x))) &&
            ++wrong <= 5)
            ADD_FAILURE() << "decade of " << x;
    EXPECT_EQ(wrong, 0);
    // Products and quotients of normalised mantissas, the amounts battles make most.
    for (double m : {1.0, 1.0000000000001, 3.1622776601683795, 9.999999999999998})
        for (double n : {1.0, 2.0, 9.999999999999998, 3.1622776601683795}) {
            const BigAmount product = Big(m, 5) * Big(n, 7);
            EXPECT_GE(std::fabs(product.Mantissa()), 1.0);
            EXPECT_LT(std::fabs(product.Mantissa()), 10.0);
        }
}

// Sums settle their decade by one comparison except next to a power of ten; on both sides of every
// edge they must equal the general normalisation of the rounded 14-digit sum.
TEST(BigAmountTest, SumsNextToADecadeEdgeNormaliseLikeTheGeneralPath) {
    std::vector<std::pair<BigAmount, BigAmount>> pairs;
    for (int gap = 0; gap <= 17; ++gap)
        for (int64_t units = -3000; units <= 3000; units += std::abs(units) < 40 ? 1 : 7) {
            // Sums that land near 10 (a carry), near 1 (after cancelling) and near 100 - all in units
            // of the 14th digit.
            const double small = 1.5;
            const double smallShare = 1.5 / std::pow(10.0, gap);
            for (double target : {10.0, 1.0, 99.99999999999, 2.0}) {
                const double big = target - smallShare + static_cast<double>(units) * 1e-14;
                if (big >= 1.0 && big < 10.0) pairs.emplace_back(Big(big, 20), Big(small, 20 - gap));
                if (-big > -10.0 && big - 2 * smallShare >= 1.0)
                    pairs.emplace_back(Big(big, 20), Big(-small, 20 - gap));  // cancelling
            }
        }
    int64_t wrong = 0;
    for (const auto& [a, b] : pairs) {
        const int64_t gap = a.Exponent() - b.Exponent();
        const double scaledSmall = 1e14 * b.Mantissa();
        const double sum = BigAmountDetail::NearestWhole(
            1e14 * a.Mantissa() +
            (gap == 0 ? scaledSmall : scaledSmall / std::pow(10.0, static_cast<double>(gap))));
        const BigAmount expected = BigAmount::FromMantissaExponent(sum, a.Exponent() - 14);
        const BigAmount got = a + b;
        if (std::memcmp(&got, &expected, sizeof got) != 0 && ++wrong <= 5)
            ADD_FAILURE() << std::setprecision(17) << a.Mantissa() << "e" << a.Exponent() << " + "
                          << b.Mantissa() << "e" << b.Exponent();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(pairs.size(), 10000u);
}

// Mantissas next to the edges of a decade, and factors whose products or quotients land next to 10 or 1.
std::vector<double> EdgeMantissas() {
    std::vector<double> edges;
    for (double centre : {1.0, 10.0, 3.1622776601683795, 2.0, 5.0, 2.154434690031884, 4.641588833612779}) {
        double below = centre, above = centre;
        for (int step = 0; step < 40; ++step) {
            if (below >= 1.0 && below < 10.0) edges.push_back(below);
            if (above >= 1.0 && above < 10.0) edges.push_back(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 20.0);
        }
    }
    return edges;
}

// Products and quotients renormalise by one comparison; they must land exactly where the general
// normalisation of the raw mantissa product or quotient lands, on both sides of every boundary.
TEST(BigAmountTest, ProductsAndQuotientsRenormaliseLikeTheGeneralPath) {
    std::vector<double> mantissas = EdgeMantissas();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> uniform(1.0, 10.0);
    for (int i = 0; i < 300; ++i) mantissas.push_back(uniform(random));
    // Each mantissa meets the partners that put its product or quotient right at 10 or 1, and a few
    // others.
    std::vector<std::pair<double, double>> pairs;
    for (double m : mantissas) {
        for (double partner : {10.0 / m, std::nextafter(10.0 / m, 0.0), std::nextafter(10.0 / m, 20.0), m,
                               std::nextafter(m, 0.0), std::nextafter(m, 20.0)})
            if (partner >= 1.0 && partner < 10.0) pairs.emplace_back(m, partner);
        for (int k = 0; k < 8; ++k) pairs.emplace_back(m, mantissas[random() % mantissas.size()]);
    }
    const auto sameBits = [](const BigAmount& x, const BigAmount& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    int64_t wrong = 0;
    for (const auto& [first, second] : pairs)
        for (const auto& [sa, sb] : {std::pair{1.0, 1.0}, {-1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}}) {
            const double ma = sa * first, mb = sb * second;
            const BigAmount a = Big(ma, 40), b = Big(mb, -7);
            if (!sameBits(a * b, BigAmount::FromMantissaExponent(ma * mb, 33)) && ++wrong <= 5)
                ADD_FAILURE() << "product of " << ma << " and " << mb;
            if (!sameBits(a / b, BigAmount::FromMantissaExponent(ma / mb, 47)) && ++wrong <= 5)
                ADD_FAILURE() << "quotient of " << ma << " and " << mb;
            if (!sameBits(b / a, BigAmount::FromMantissaExponent(mb / ma, -47)) && ++wrong <= 5)
                ADD_FAILURE() << "quotient of " << mb << " and " << ma;
        }
    EXPECT_EQ(wrong, 0);

    struct Case {
        BigAmount value;
        double mantissa;
        int64_t exponent;
    };
    const Case cases[] = {
        {Big(2, 3) * Big(5, 4), 1.0, 8},  // exactly 10 carries
        {Big(9.999999999999998, 0) * BigAmount(1), 9.999999999999998, 0},
        {Big(-2, 3) * Big(5, 4), -1.0, 8},
        {Big(1, 3) / Big(1, 4), 1.0, -1},  // exactly 1 does not borrow
        {Big(1, 3) / Big(9.999999999999998, 4), 1.0000000000000002, -2},
        {Big(-3, 0) / Big(6, 0), -5.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Mantissa());
        EXPECT_EQ(c.value.Mantissa(), c.mantissa);
        EXPECT_EQ(c.value.Exponent(), c.exponent);
    }
}

TEST(BigAmountTest, ZeroFactorsAndSaturatedExponents) {
    const BigAmount negativeZero = -BigAmount();
    for (const BigAmount& zero :
         {BigAmount(-3) * BigAmount(), BigAmount() * Big(-4, 300), negativeZero * BigAmount(5),
          BigAmount() / BigAmount(-2), BigAmount(-2) / BigAmount(), negativeZero / BigAmount(3)}) {
        EXPECT_TRUE(zero.IsZero());
        EXPECT_FALSE(std::signbit(zero.Mantissa()));  // no negative zero leaks into stored amounts
        EXPECT_EQ(zero.Exponent(), 0);
    }
    const int64_t top = BigAmount::MAX_EXPONENT;
    struct Case {
        BigAmount value;
        double mantissa;
        int64_t exponent;
    };
    const Case cases[] = {
        {Big(5, top) * Big(4, top), 2.0, top},   {Big(5, -top) * Big(4, -top), 2.0, -top},
        {Big(5, top) * Big(4, -top), 2.0, 1},    {Big(-5, top) * Big(4, 5), -2.0, top},
        {Big(5, top - 1) * Big(2, 0), 1.0, top}, {Big(5, top) / Big(4, -top), 1.25, top},
        {Big(4, -top) / Big(5, top), 8.0, -top}, {Big(1, -top) / Big(2, 0), 5.0, -top},
        {Big(4, top) / Big(5, top), 8.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Exponent());
        EXPECT_EQ(c.value.Mantissa(), c.mantissa);
        EXPECT_EQ(c.value.Exponent(), c.exponent);
    }
}

// Compare against the plain definition: sign first, then (for amounts of one sign) exponent and
// mantissa, the exponent order reversed below zero.
TEST(BigAmountTest, CompareAgreesWithSignThenExponentThenMantissa) {
    const auto reference = [](const BigAmount& a, const BigAmount& b) {
        if (a.Sign() != b.Sign()) return a.Sign() < b.Sign() ? -1 : 1;
        if (a.Sign() == 0) return 0;
        if (a.Exponent() != b.Exponent()) return (a.Exponent() < b.Exponent() ? -1 : 1) * a.Sign();
        return a.Mantissa() < b.Mantissa() ? -1 : a.Mantissa() > b.Mantissa() ? 1 : 0;
    };
    std::vector<BigAmount> amounts = {BigAmount(),
                                      -BigAmount(),
                                      Big(1, BigAmount::MAX_EXPONENT),
                                      Big(-9.5, BigAmount::MAX_EXPONENT),
                                      Big(1, -BigAmount::MAX_EXPONENT),
                                      Big(-1, -BigAmount::MAX_EXPONENT)};
    std::mt19937_64 random(5);
    for (int i = 0; i < 400; ++i) {
        const double m = 1.0 + static_cast<double>(random() % 9) + static_cast<double>(random() % 3) * 0.25;
        const auto e = static_cast<int64_t>(random() % 7) - 3;
        amounts.push_back(Big(random() % 2 ? m : -m, e));
    }
    for (const BigAmount& a : amounts)
        for (const BigAmount& b : amounts) {
            const int expected = reference(a, b);
            ASSERT_EQ(BigAmount::Compare(a, b), expected)
                << a.Mantissa() << "e" << a.Exponent() << " vs " << b.Mantissa() << "e" << b.Exponent();
            ASSERT_EQ(a < b, expected < 0);
            ASSERT_EQ(a > b, expected > 0);
        }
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
