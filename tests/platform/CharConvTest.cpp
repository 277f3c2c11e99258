#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/text/CharConv.h"

// The browser build writes reals through CharConv's portable path; a save or a price label must read
// the same there as on the desktop, so that path is held to the standard library's answer here.
namespace {
std::string Standard(double v, bool scientific) {
    char b[64];
    auto r = scientific ? std::to_chars(b, b + sizeof b, v, std::chars_format::scientific)
                        : std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}
std::string Standard(float v) {
    char b[64];
    auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

double FromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
float FromBits32(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void ExpectSame(double v) {
    EXPECT_EQ(CharConv::PortableShortest(v, false), Standard(v, false)) << "plain, bits of " << v;
    EXPECT_EQ(CharConv::PortableShortest(v, true), Standard(v, true)) << "scientific, " << v;
}
}  // namespace

TEST(CharConvTest, PortableDoublesMatchTheStandardLibraryOnEdgeCases) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            0.3,
                            2.5,
                            1e15,
                            1e16,
                            1e21,
                            1e22,
                            1e23,
                            123456.0,
                            1234567.0,
                            1e-5,
                            1e-7,
                            0.000123,
                            9007199254740993.0,
                            5e-324,
                            2.2250738585072014e-308,
                            DBL_MAX,
                            -DBL_MAX,
                            1.7976931348623157e308,
                            4.35,
                            999.995,
                            1e300 * 10,
                            0.1 + 0.2,
                            100.0,
                            120000.0,
                            12000000000000000000000.0,
                            std::ldexp(1.0, 60),
                            std::ldexp(1.0, -60),
                            std::ldexp(1.0, 1023),
                            std::ldexp(1.0, -1022)};
    for (double v : cases) ExpectSame(v);
    // Every power of two: the binade edges, where the round-trip interval is lopsided.
    for (int e = -1074; e <= 1023; ++e) ExpectSame(std::ldexp(1.0, e));
}

TEST(CharConvTest, PortableDoublesMatchOnRandomValues) {
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 20000; ++i) {
        const double bits = FromBits(random());
        if (std::isfinite(bits)) ExpectSame(bits);
        // Values as the game makes them: money-like decimals and growth powers.
        const double decimal = static_cast<double>(random() % 100000000) / 100.0;
        ExpectSame(decimal);
        ExpectSame(std::pow(1.07, static_cast<double>(random() % 4000)));
    }
}

TEST(CharConvTest, PortableFloatsMatchTheStandardLibrary) {
    const float cases[] = {0.0f,   -0.0f,           1.0f,        0.1f,  1.2345678f, 3.4028235e38f,
                           1e-45f, 1.17549435e-38f, 16777217.0f, 1e10f, 0.5f,       2.0f / 3.0f};
    for (float v : cases) EXPECT_EQ(CharConv::PortableShortest(v), Standard(v)) << v;
    std::mt19937 random(7);
    for (int i = 0; i < 50000; ++i) {
        const float v = FromBits32(random());
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(CharConv::PortableShortest(v), Standard(v));
    }
}

TEST(CharConvTest, PortableParseTakesWhatFromCharsTakes) {
    struct Case {
        const char* Text;
        bool Ok;
        double Value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},       {"-2e3", true, -2000.0},
        {".5", true, 0.5},        {"0", true, 0.0},
        {"1e-3", true, 1e-3},     {"+1", false, 0},
        {" 1", false, 0},         {"1 ", false, 0},
        {"", false, 0},           {"-", false, 0},
        {"abc", false, 0},        {"1e", false, 0},
        {"0x10", false, 0},       {"1.5.2", false, 0},
        {"1e400", false, 0},      {"12345678901234567890", true, 1.2345678901234567e19},
        {"5e-324", true, 5e-324}, {"1e-400", false, 0},
        {"-1e400", false, 0},
    };
    for (const Case& c : cases) {
        double portable = -7.0;
        const bool ok = CharConv::PortableParse(c.Text, portable);
        EXPECT_EQ(ok, c.Ok) << '"' << c.Text << '"';
        if (c.Ok) {
            EXPECT_EQ(portable, c.Value) << c.Text;
        } else {
            EXPECT_EQ(portable, -7.0) << "left untouched: " << c.Text;
        }
        double standard = -7.0;
        EXPECT_EQ(CharConv::Parse(c.Text, standard), ok) << "desktop path agrees: " << c.Text;
    }
    // Every text the writer makes reads back as the same value.
    std::mt19937_64 random(3);
    for (int i = 0; i < 5000; ++i) {
        const double v = FromBits(random());
        if (!std::isfinite(v)) continue;
        double back = 0;
        ASSERT_TRUE(CharConv::PortableParse(CharConv::PortableShortest(v, false), back));
        EXPECT_EQ(back, v);
    }
}
