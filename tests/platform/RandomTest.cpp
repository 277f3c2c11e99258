/*
 * Checks that generators with one seed draw alike, that an integer range leaves out its upper
 * bound, and that reseeding the shared engine source replays its draws and derived seeds.
 */
#include <gtest/gtest.h>

#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"

TEST(Random, SameSeedSameDrawsAndRangesHold) {
    RandomGenerator a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 10);
        EXPECT_EQ(x, b.Range(0, 10));
        differs |= x != c.Range(0, 10);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
        float f = a.Range(2.0f, 3.0f);
        // b and c draw floats too, results unused, so all three generators stay in step for the
        // next integer comparison.
        b.Range(2.0f, 3.0f);
        c.Range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
    // A reversed range gives its lower bound, as the empty range above does.
    EXPECT_EQ(a.Range(5, 3), 5);
}

TEST(Random, EngineSourceIsReproducible) {
    Random::Seed(99);
    int first = Random::Range(0, 1000000);
    auto derived = Random::DeriveSeed();
    Random::Seed(99);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    EXPECT_EQ(Random::DeriveSeed(), derived);
}
