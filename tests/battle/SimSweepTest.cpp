#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "sim/SimReport.h"
#include "sim/SimRunRecord.h"
#include "sim/SimSweep.h"

namespace {

class SimSweepTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Paths::SetDataDir(VELMORA_SOURCE_DATA_DIR);
    }
};

TEST(SimSweepRangeTest, SeedRangesAreReadOrRefused) {
    struct Case {
        std::string Text;
        bool Ok;
        std::uint64_t First;
        std::uint64_t Last;
    };
    const std::vector<Case> cases = {
        {"1-6", true, 1, 6},         {"4", true, 4, 4},
        {"0-0", true, 0, 0},         {"18446744073709551615", true, UINT64_MAX, UINT64_MAX},
        {"6-1", false, 0, 0},        {"1-", false, 0, 0},
        {"-3", false, 0, 0},         {"a-b", false, 0, 0},
        {"1-2-3", false, 0, 0},      {"1 - 2", false, 0, 0},
        {"", false, 0, 0},           {"18446744073709551616", false, 0, 0},
        {"1-10000", true, 1, 10000}, {"1-10001", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t first = 99;
        std::uint64_t last = 99;
        std::string error;
        EXPECT_EQ(SimSweep::ParseRange(c.Text, first, last, &error), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(first, c.First) << c.Text;
            EXPECT_EQ(last, c.Last) << c.Text;
        } else {
            EXPECT_EQ(first, 99u) << c.Text;
            EXPECT_NE(error.find(c.Text), std::string::npos) << error;
        }
    }
}

TEST(SimSweepRangeTest, MergedCsvHasOneHeaderAndEverySeedsRowsInTheGivenOrder) {
    const std::string header = std::string(SimReport::CSV_HEADER) + "\n";
    std::vector<SimSweep::SeedOutput> outputs = {
        {3, header + "1,1,1,cleared\n1,1,2,failed\n", "three"},
        {4, header, "four: no levels"},
        {5, header + "1,1,1,failed", "five: last line without its end"},
    };
    EXPECT_EQ(SimSweep::MergeCsv(outputs), "seed," + header +
                                               "3,1,1,1,cleared\n"
                                               "3,1,1,2,failed\n"
                                               "5,1,1,1,failed\n");
    EXPECT_EQ(SimSweep::MergeCsv({}), "seed," + header);
}

TEST_F(SimSweepTest, WorkersGiveTheSameOutputsAsOneAtATime) {
    SimOptions options;
    options.Runs = 1;
    options.MaxLevels = 2;
    std::vector<SimSweep::SeedOutput> alone;
    std::vector<SimSweep::SeedOutput> side;
    std::string error;
    ASSERT_TRUE(SimSweep::Run(options, 7, 8, 1, alone, &error)) << error;
    ASSERT_TRUE(SimSweep::Run(options, 7, 8, 2, side, &error)) << error;
    ASSERT_EQ(alone.size(), 2u);
    ASSERT_EQ(side.size(), 2u);
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone[i].Seed, 7 + i);
        EXPECT_EQ(side[i].Seed, 7 + i);
        EXPECT_EQ(alone[i].Csv, side[i].Csv) << "seed " << alone[i].Seed;
        EXPECT_NE(alone[i].Summary.find("seed " + std::to_string(7 + i)), std::string::npos);
        // Two levels a run at most: the header and one or two rows.
        EXPECT_EQ(alone[i].Csv.rfind(SimReport::CSV_HEADER, 0), 0u);
    }
    // The worker's own play, in this process, is what came back.
    SimSweep::SeedOutput here;
    ASSERT_TRUE(SimSweep::PlaySeed(options, 8, here, &error)) << error;
    EXPECT_EQ(here.Csv, side[1].Csv);
    EXPECT_NE(side[0].Csv, side[1].Csv);
}

TEST_F(SimSweepTest, AFailingSeedFailsTheSweepWithItsMessage) {
    SimOptions options;
    options.Strategy = "no-such-strategy";
    std::vector<SimSweep::SeedOutput> outputs;
    std::string error;
    EXPECT_FALSE(SimSweep::Run(options, 1, 2, 2, outputs, &error));
    EXPECT_NE(error.find("unknown strategy"), std::string::npos) << error;
    EXPECT_TRUE(outputs.empty());
}

TEST(SimReportTest, RateIsTakenOnRunsThroughEpisodeOne) {
    std::vector<SimRunRecord> runs(3);
    for (int i = 0; i < 3; ++i) {
        runs[i].Run = i + 1;
        runs[i].Seconds = 100;
        runs[i].WallSeconds = 0.1;
    }
    runs[2].Seconds = 300;
    runs[2].WallSeconds = 1.0;
    runs[2].LevelReached = 30;
    runs[2].EpisodeCompleted = true;
    std::ostringstream out;
    SimReport::WriteSummary(out, runs, "greedy", 1, 1.2);
    EXPECT_NE(out.str().find("simulated seconds per wall second: 300.0 (runs through episode 1's 30 levels; "
                             "all runs 416.7)"),
              std::string::npos)
        << out.str();

    // No run went through: the rate of all runs, saying so.
    runs[2].EpisodeCompleted = false;
    std::ostringstream none;
    SimReport::WriteSummary(none, runs, "greedy", 1, 1.2);
    EXPECT_NE(none.str().find("simulated seconds per wall second: 416.7 (all runs; none played through"),
              std::string::npos)
        << none.str();
}

}  // namespace
