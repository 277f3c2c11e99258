#include <gtest/gtest.h>

#include "platform/net/RetryBackoff.h"
#include "platform/random/Random.h"

TEST(RetryBackoff, WaitsDoubleWithJitterUpToTheCapAndASuccessStartsOver) {
    Random::Seed(7);
    RetryBackoff backoff(2.0, 60.0);
    EXPECT_TRUE(backoff.IsDue(0.0));
    EXPECT_DOUBLE_EQ(backoff.Failed(100.0), 2.0);
    EXPECT_FALSE(backoff.IsDue(101.9));
    EXPECT_TRUE(backoff.IsDue(102.0));
    // The n-th failure in a row waits between half and all of 2 * 2^(n-1), never past the cap.
    double ceiling = 2.0;
    bool varied = false;
    double last = 2.0;
    for (int n = 2; n <= 12; ++n) {
        ceiling = std::min(60.0, ceiling * 2.0);
        const double wait = backoff.Failed(0.0);
        SCOPED_TRACE(n);
        EXPECT_GE(wait, ceiling / 2.0);
        EXPECT_LE(wait, ceiling);
        EXPECT_DOUBLE_EQ(backoff.NextAt(), wait);
        if (n > 7 && wait != last) varied = true;  // at the cap the jitter still spreads the tries
        last = wait;
    }
    EXPECT_TRUE(varied);
    backoff.Succeeded();
    EXPECT_TRUE(backoff.IsDue(0.0));
    EXPECT_DOUBLE_EQ(backoff.Failed(0.0), 2.0);
}
