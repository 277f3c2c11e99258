#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/Methods.h"
#include "economy/NotationStyle.h"

namespace {
// Builds mantissa x 10^exponent directly, which also reaches amounts far beyond the range of a
// double.
BigAmount Big(double mantissa, int64_t exponent) {
    return BigAmount::FromMantissaExponent(mantissa, exponent);
}

// Fixes the locale for each test and sets it again afterwards, so a locale chosen inside one test
// does not reach the next. The notation style is not covered by this.
class NotationTest : public ::testing::Test {
protected:
    void SetUp() override { Methods::SetLocale("en_US"); }
    void TearDown() override { Methods::SetLocale(""); }
};
}  // namespace

// Below 1000 Notate ignores the requested decimals, and NotateFloat pads to them.
TEST_F(NotationTest, AmountsBelowThousandAreWrittenOutInTheDeviceFormat) {
    EXPECT_EQ(Methods::Notate(BigAmount(999.9), 2), "1,000");  // rounds up, but is not scaled
    // Rounding goes to the nearest whole number, so 999.4 stays 999 while 12.6 becomes 13.
    EXPECT_EQ(Methods::Notate(BigAmount(999.4), 2), "999");
    EXPECT_EQ(Methods::Notate(BigAmount(12.6), 2), "13");
    EXPECT_EQ(Methods::Notate(BigAmount(-999), 2), "-999");
    EXPECT_EQ(Methods::Notate(BigAmount(0.256), 2), "0");
    // An amount that rounds to zero from below must not show as -0.
    EXPECT_EQ(Methods::Notate(BigAmount(-0.2), 2), "0");
    EXPECT_EQ(Methods::Notate(BigAmount(), 0), "0");
    EXPECT_EQ(Methods::NotateFloat(BigAmount(0.256), 2), "0.26");
    // The plain form is chosen from the unrounded amount, so the rounded text can reach 1,000.00
    // without gaining a suffix.
    EXPECT_EQ(Methods::NotateFloat(BigAmount(999.999), 2), "1,000.00");
    EXPECT_EQ(Methods::NotateFloat(BigAmount(-12.5), 1), "-12.5");
    EXPECT_EQ(Methods::NotateFloat(BigAmount(3), 0), "3");
}

TEST_F(NotationTest, LargeAmountsAreScaledWithDotAndNoSeparatorsInEveryLocale) {
    struct Case {
        BigAmount value;
        int fractions;
        const char* text;
    };
    // The number in front of the suffix is the amount divided by the highest power of thousand it
    // reaches: 5.5e13 is 55 x 10^12 and reads 55.00T.
    const Case cases[] = {
        {BigAmount(1000), 2, "1.00K"},
        {BigAmount(-1000), 2, "-1.00K"},
        {BigAmount(1234), 2, "1.23K"},
        {BigAmount(999999), 2, "1000.00K"},  // rounded after the suffix was chosen
        {BigAmount(1000000), 2, "1.00M"},
        {BigAmount(12345678), 0, "12M"},
        {BigAmount(-123456789), 1, "-123.5M"},
        {Big(5.5, 13), 2, "55.00T"},
        {Big(2, 36), 2, "2.00aa"},
        {Big(1, 99), 2, "1.00av"},
        {Big(1, 102), 2, "1.00ay"},
        {Big(1, 105), 2, "1.00az"},
        {Big(1, 300), 2, "1.00NNn"},
    };
    // German and French write a decimal comma, so a scaled amount that followed the locale would
    // fail here.
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        Methods::SetLocale(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << locale << " " << c.text);
            // From 1000 up both functions have to give the same text.
            EXPECT_EQ(Methods::Notate(c.value, c.fractions), c.text);
            EXPECT_EQ(Methods::NotateFloat(c.value, c.fractions), c.text);
        }
    }
}

TEST_F(NotationTest, TheGamesLanguageGivesScaledAmountsItsDecimalMarkAndKeepsTheSuffixes) {
    struct Case {
        const char* Locale;
        BigAmount Value;
        NotationStyle Style;
        const char* Text;
    };
    const Case cases[] = {
        {"en_US", BigAmount(1234), NotationStyle::Standard, "1.23K"},
        {"en", Big(2, 36), NotationStyle::Standard, "2.00aa"},
        {"de", BigAmount(1234), NotationStyle::Standard, "1,23K"},
        {"de_DE", BigAmount(-123456789), NotationStyle::Standard, "-123,46M"},
        {"de", Big(1, 306), NotationStyle::Standard, "1,00UCe"},
        {"de", Big(1.234, 15), NotationStyle::Scientific, "1,23e15"},
        {"de", Big(1.234, 16), NotationStyle::Engineering, "12,34e15"},
        {"de", BigAmount(999.9), NotationStyle::Standard, "1.000"},  // below 1000: the locale's own format
    };
    Methods::LocalisedNotation = true;
    for (const Case& c : cases) {
        Methods::SetLocale(c.Locale);
        Methods::Notation = static_cast<int>(c.Style);
        EXPECT_EQ(Methods::Notate(c.Value, 2), c.Text) << c.Locale;
    }
    Methods::Notation = 0;
    Methods::LocalisedNotation = false;
    Methods::SetLocale("de");
    EXPECT_EQ(Methods::Notate(BigAmount(1234), 2), "1.23K") << "tools and the simulator keep the dot";
}

TEST_F(NotationTest, DeviceFormatFollowsTheLocaleAndFallsBackToEnglish) {
    // The encoding after the dot must not keep the locale from being recognised. German swaps the
    // signs: a dot groups thousands and a comma marks decimals.
    Methods::SetLocale("de_DE.UTF-8");
    EXPECT_EQ(Methods::Notate(BigAmount(999.9), 0), "1.000");
    EXPECT_EQ(Methods::NotateFloat(BigAmount(1.5), 2), "1,50");
    for (const char* unknown : {"C", "POSIX", "zz_QQ"}) {
        Methods::SetLocale(unknown);
        SCOPED_TRACE(unknown);
        // The fallback shows in the reported locale too, not just in the formatted text.
        EXPECT_EQ(Methods::CurrentLocale(), "en_US");
        EXPECT_EQ(Methods::NotateFloat(BigAmount(999.5), 1), "999.5");
    }
}

TEST_F(NotationTest, TableSuffixesCoverEveryPowerOfThousandBelow303) {
    // The index is the exponent divided by 3, so 102 entries run from exponent 0 to 303: index 12
    // is 10^36 and index 101 is 10^303.
    ASSERT_EQ(Methods::StandardNotation.size(), 102u);
    EXPECT_STREQ(Methods::StandardNotation[11], "D");
    EXPECT_STREQ(Methods::StandardNotation[12], "aa");
    EXPECT_STREQ(Methods::StandardNotation[33], "av");
    EXPECT_STREQ(Methods::StandardNotation[34], "ay");
    EXPECT_STREQ(Methods::StandardNotation[48], "bm");
    EXPECT_STREQ(Methods::StandardNotation[49], "OQd");
    EXPECT_STREQ(Methods::StandardNotation[101], "Ce");
    // Every exponent inside a power of thousand shares its suffix.
    EXPECT_EQ(Methods::Notate(Big(1, 300), 0), "1NNn");
    // Exponent 302 is 3 x 100 + 2, so it shares index 100 with exponent 300 and the remaining 2
    // moves into the number: 9.99 becomes 999.
    EXPECT_EQ(Methods::Notate(Big(9.99, 302), 0), "999NNn");
}

TEST_F(NotationTest, GeneratedNamesPastExponent303) {
    struct Case {
        double exponent;
        const char* name;
    };
    const Case cases[] = {
        {303, "Ce"},     {305, "Ce"},     {306, "UCe"},    {333, "DcCe"},      {336, "UDcCe"},
        {603, "Dn"},     {2997, "ONnNe"}, {3000, "NNnNe"}, {3003, "MI"},       {3006, "MI-U"},
        {3033, "MI-Dc"}, {6003, "DMI"},   {30003, "DcMI"}, {3000003, "MC-MI"}, {3000000003.0, "NA-MC-MI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exponent);
        EXPECT_EQ(Methods::GetAbbreviation(BigAmount(c.exponent)), c.name);
    }
    // The table and the generated names agree where they meet.
    EXPECT_EQ(Methods::GetAbbreviation(BigAmount(303)), Methods::StandardNotation[101]);
    EXPECT_EQ(Methods::Notate(Big(1, 303), 2), "1.00Ce");
    EXPECT_EQ(Methods::Notate(Big(4.56, 307), 1), "45.6UCe");
    EXPECT_EQ(Methods::Notate(Big(-1, 3003), 0), "-1MI");
    // Exponents of six digits and more: each power of a thousand gets its own name, the same from a
    // whole exponent, from a real one and in the notation of an amount.
    const std::int64_t exponents[] = {940206, 940209, 940212, 999999, 1000002, 123456789};
    std::string previous;
    for (std::int64_t e : exponents) {
        SCOPED_TRACE(e);
        const std::string name = Methods::GetAbbreviation(e);
        EXPECT_NE(name, previous);
        EXPECT_EQ(Methods::GetAbbreviation(BigAmount(static_cast<double>(e))), name);
        EXPECT_EQ(Methods::Notate(Big(1, e), 0), "1" + name);
        EXPECT_EQ(Methods::Notate(Big(5, e + 2), 0), "500" + name);
        previous = name;
    }
    EXPECT_EQ(Methods::GetAbbreviation(std::int64_t{940209}), "TDcTcMI-DQe");  // 940209 / 3 - 1 = 313402
    // The largest exponent an amount can hold still gets a name.
    EXPECT_FALSE(Methods::Notate(Big(1, std::numeric_limits<int64_t>::max()), 2).empty());
}

TEST_F(NotationTest, SliceCountsNegativeEndsFromTheEnd) {
    // An end of -1 stops before the last character, which here strips the trailing hyphen.
    EXPECT_EQ(Methods::Slice("UMI-", 0, -1), "UMI");
    EXPECT_EQ(Methods::Slice("abcdef", 1, 3), "bc");
    // An end past the string is cut to its length, and a start behind the end gives an empty
    // result instead of an error.
    EXPECT_EQ(Methods::Slice("abcdef", 2, 100), "cdef");
    EXPECT_EQ(Methods::Slice("abcdef", 4, 2), "");
    EXPECT_EQ(Methods::Slice("", 0, -1), "");
    // A negative start counts from the end as well: -2 in a string of three is index 1.
    EXPECT_EQ(Methods::Slice("abc", -2, 3), "bc");
}

TEST_F(NotationTest, ScientificAndEngineeringStylesAcrossExponents) {
    struct Case {
        BigAmount Number;
        int Fractions;
        const char* Scientific;
        const char* Engineering;
    };
    // Engineering keeps the exponent a multiple of three, with one to three digits in front.
    // Rounding may carry: 9.99999e17 is 999.999e15, which rounds to 1000.00 and so becomes
    // 1.00e18, while 9.9999e17 still fits as 999.99e15.
    const Case cases[] = {
        {BigAmount(1234), 2, "1.23e3", "1.23e3"},
        {BigAmount(12346), 2, "1.23e4", "12.35e3"},
        {BigAmount(123456), 2, "1.23e5", "123.46e3"},
        {Big(1.234, 15), 2, "1.23e15", "1.23e15"},
        {Big(5.5, 13), 2, "5.50e13", "55.00e12"},
        {Big(-1, 3), 2, "-1.00e3", "-1.00e3"},
        {Big(-4.56, 7), 1, "-4.6e7", "-45.6e6"},
        {Big(9.999, 17), 2, "1.00e18", "999.90e15"},  // a rounded mantissa carries into the exponent
        {Big(9.9999, 17), 2, "1.00e18", "999.99e15"},
        {Big(9.99999, 17), 2, "1.00e18", "1.00e18"},
        {BigAmount(999999), 2, "1.00e6", "1.00e6"},
        {Big(2, 36), 0, "2e36", "2e36"},
        {Big(9.9999, 305), 2, "1.00e306", "999.99e303"},
        {Big(3.3, 3003), 2, "3.30e3003", "3.30e3003"},
        {Big(1.5, 123456789012), 2, "1.50e123456789012", "1.50e123456789012"},
        {Big(1.5, 123456789013), 2, "1.50e123456789013", "15.00e123456789012"},
    };
    for (const auto& c : cases) {
        // The style is stored as a plain int, so the enum has to be cast.
        Methods::Notation = static_cast<int>(NotationStyle::Scientific);
        EXPECT_EQ(Methods::Notate(c.Number, c.Fractions), c.Scientific);
        EXPECT_EQ(Methods::NotateFloat(c.Number, c.Fractions), c.Scientific);
        Methods::Notation = static_cast<int>(NotationStyle::Engineering);
        EXPECT_EQ(Methods::Notate(c.Number, c.Fractions), c.Engineering);
    }
    // Below 1000 every style writes the amount out in the device format.
    for (NotationStyle style : {NotationStyle::Scientific, NotationStyle::Engineering}) {
        Methods::Notation = static_cast<int>(style);
        EXPECT_EQ(Methods::Notate(BigAmount(999.4), 2), "999");
        EXPECT_EQ(Methods::NotateFloat(BigAmount(0.256), 2), "0.26");
        EXPECT_EQ(Methods::Notate(BigAmount(-999), 2), "-999");
    }
    // Restores the standard style for later tests, since the fixture resets only the locale.
    Methods::Notation = 0;
    EXPECT_EQ(Methods::Notate(Big(1.234, 15), 2), "1.23q") << "standard stays the default form";
    // Unlike the other two styles, which turn 999999 into 1.00e6, the standard form does not carry
    // into the next suffix.
    EXPECT_EQ(Methods::Notate(BigAmount(999999), 2), "1000.00K") << "standard keeps its own rounding";
}

// Parse has to undo Name for the three styles, so that a written style can be read back.
TEST(NotationStyleNames, ParseWhatNameWritesAndNothingElse) {
    for (NotationStyle style :
         {NotationStyle::Standard, NotationStyle::Scientific, NotationStyle::Engineering})
        EXPECT_EQ(NotationStyles::Parse(NotationStyles::Name(style)), style);
    // Matching is exact: different case, a shortened name and a trailing space are all refused
    // with an empty result instead of a default style.
    for (const char* bad : {"", "Scientific", "sci", "standard ", "engineer"})
        EXPECT_EQ(NotationStyles::Parse(bad), std::nullopt) << bad;
}

// Scaled amounts and whole amounts below 1000 are written without asking the number formatter each
// time; they must read exactly as the formatter would write them, ties and carries included.
TEST_F(NotationTest, TextsMatchTheNumberFormatterDigitForDigit) {
    auto icuText = [](const icu::Locale& locale, double value, int fractions, bool grouping) {
        using namespace icu::number;
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = NumberFormatter::with()
                             .precision(Precision::fixedFraction(fractions))
                             .roundingMode(UNUM_ROUND_HALFUP)
                             .grouping(grouping ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF)
                             .sign(UNUM_SIGN_NEGATIVE)
                             .locale(locale);
        std::string out;
        formatter.formatDouble(value, status).toString(status).toUTF8String(out);
        return out;
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> scaled(1.0, 1000.0);
    std::vector<double> values = {1.0,
                                  1.005,
                                  1.015,
                                  1.125,
                                  2.675,
                                  9.995,
                                  99.995,
                                  999.995,
                                  999.9999,
                                  999.5,
                                  1.5,
                                  2.5,
                                  123.456,
                                  7.0000000000000009,
                                  9.9999999999999982};
    for (int i = 1; i < 1000; ++i) values.push_back(i + 0.005);  // ties at the second decimal
    for (int i = 0; i < 20000; ++i) values.push_back(scaled(random));
    for (double v : values)
        for (int fractions : {0, 1, 2, 3, 5}) {
            // The amount v thousand; the text is made from its mantissa scaled back up (exactly, by
            // 1, 10 or 100), which need not be v itself.
            const BigAmount amount = Big(v, 3);
            const double shown =
                amount.Mantissa() * std::pow(10.0, static_cast<double>(amount.Exponent() % 3));
            const std::string expected = icuText(icu::Locale::getRoot(), shown, fractions, false);
            EXPECT_EQ(Methods::Notate(amount, fractions), expected + "K") << v << " with " << fractions;
            EXPECT_EQ(Methods::Notate(-amount, fractions), "-" + expected + "K") << v;
        }
    // Whole amounts below 1000, in two locales.
    for (const char* name : {"en_US", "de_DE"}) {
        Methods::SetLocale(name);
        const icu::Locale locale(name);
        std::uniform_real_distribution<double> below(-999.999, 999.999);
        std::vector<double> small = {0.5, -0.5, 0.49999999999999994, -0.2, 999.5, -999.5, 12.5, 0.0, -0.0};
        for (int i = 0; i < 5000; ++i) small.push_back(below(random));
        for (double v : small)
            EXPECT_EQ(Methods::Notate(BigAmount(v), 2), icuText(locale, BigAmount(v).ToDouble(), 0, true))
                << name << " " << v;
    }
}
