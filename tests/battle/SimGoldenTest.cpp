// Seeded simulator runs pinned by the hash of their CSV: any change to what a battle does (rules,
// formulas, tuning, the order of random draws) changes it. A change that alters the balance on
// purpose re-baselines these hashes in the same commit and says so; any other change must leave
// them as they are. The hashes are those of `velmora-sim --seed 1 --runs 3 --out F` and of
// `velmora-sim --seed 1 --profile-runs 3 --out F`.

#include <sstream>
#include <string>

#include "TestSupport.h"
#include "battle/GameController.h"
#include "platform/core/Paths.h"
#include "platform/crypto/Crypto.h"
#include "platform/render/Screen.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"

namespace {
struct GoldenRun {
    const char* Name;
    int Runs;
    int ProfileRuns;
    const char* CsvSha256;
};

constexpr GoldenRun GOLDEN_RUNS[] = {
    // Three fresh profiles of one run each.
    {"three fresh runs", 3, 1, "ce53b93660bda63278cf0c5049e8a80e9f0ccafbff7f43907e10c0b829926d75"},
    // One profile carried over three runs: the workshop, cards, potions and end adverts between them.
    {"a carried profile of three runs", 3, 3,
     "aa1bf2f0a62066fb6fca214491d9cd48e243bbb44ef677f5aff20750bec0d984"},
};
}  // namespace

class SimGoldenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Paths::SetDataDir(VELMORA_SOURCE_DATA_DIR);
    }
    void TearDown() override {
        GameController::GameType = GameType::Default;
        EngineTest::TearDown();
        Screen::Reset();
    }
};

TEST_F(SimGoldenTest, SeededRunsKeepTheirCsv) {
    for (const GoldenRun& golden : GOLDEN_RUNS) {
        SCOPED_TRACE(golden.Name);
        SimOptions options;  // the command line's defaults
        options.Seed = 1;
        options.Runs = golden.Runs;
        options.ProfileRuns = golden.ProfileRuns;
        SimRunner runner(options);
        std::string error;
        ASSERT_TRUE(runner.Run(&error)) << error;
        std::ostringstream csv;
        SimReport::WriteCsv(csv, runner.Levels());
        ASSERT_EQ(runner.Runs().size(), static_cast<size_t>(golden.Runs));
        EXPECT_EQ(Crypto::Sha256Hex(csv.str()).value_or(""), golden.CsvSha256) << csv.str();
    }
}
