// The run history of the statistics page: its stored form, its bound, and damaged texts.

#include <gtest/gtest.h>

#include "economy/RunHistory.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace {
// Builds run records for checking how the run history is stored, cut to its bound, read from
// damaged text and how damage shares are worked out. The level also sets the end time, so runs of
// different levels never compare equal. Append and Load work on a store passed in by the test, so
// no controller or shared instance is needed.
RunRecord MakeRun(int level, double crowns = 10) {
    RunRecord run;
    run.Episode = 2;
    run.LevelReached = level;
    run.Crowns = BigAmount(crowns);
    run.EndedAt = 1798000000 + level;
    run.Kinds = {{0, 0.75}, {1, 0.25}};
    return run;
}
}  // namespace

TEST(RunHistoryTest, RunsSurviveARestartOfTheStoreNewestLastAndBounded) {
    MemoryKeyValueStore store;
    for (int level = 1; level <= 25; ++level) RunHistory::Append(store, MakeRun(level));
    // What a restart reads is only what was stored as text.
    MemoryKeyValueStore reopened;
    // Copying only the text into a second store leaves behind anything the first one might hold in
    // memory.
    reopened.Set(RunHistory::KEY, *store.Get(RunHistory::KEY));
    const RunHistory history = RunHistory::Load(reopened);
    ASSERT_EQ(history.Runs.size(), RunHistory::MAX_RUNS);
    // Levels 1 to 25 were appended; dropping the oldest five leaves 6 to 25, which is 20 runs.
    EXPECT_EQ(history.Runs.front().LevelReached, 6) << "the oldest five went";
    EXPECT_EQ(history.Runs.back(), MakeRun(25));
    EXPECT_FALSE(store.Has("current_user")) << "the profile is not touched";
    EXPECT_LT(store.Get(RunHistory::KEY)->size(), 8000u) << "the stored text stays small";
}

TEST(RunHistoryTest, DamagedTextsReadAsNoHistoryAndBadEntriesAreSkipped) {
    Log::SetCapture(true);
    MemoryKeyValueStore store;
    // The texts fail at different depths: nothing to parse, invalid JSON, an array where an object
    // is needed, and Runs present but not a list.
    for (const char* text : {"", "not json", "[]", R"({"Runs":5})", R"({"Runs":"x"})"}) {
        Log::ClearCaptured();
        store.Set(RunHistory::KEY, text);
        EXPECT_TRUE(RunHistory::Load(store).Runs.empty()) << text;
        EXPECT_TRUE(Log::WasCaptured("Stored run history could not be read; starting an empty one")) << text;
    }
    RunHistory good;
    good.Runs = {MakeRun(3), MakeRun(4)};
    std::string text = good.ToJson();
    // Splice bad entries between the good ones: a negative level, a share above 1, a wrong type.
    text.insert(
        text.find("[") + 1,
        R"({"Episode":1,"LevelReached":-2,"Crowns":{"mantissa":1.0,"exponent":0},"Kinds":[]},)"
        R"({"Episode":1,"LevelReached":2,"Crowns":{"mantissa":1.0,"exponent":0},"Kinds":[{"UnitId":0,"DamageShare":4}]},)"
        R"({"Episode":"1","LevelReached":2,"Crowns":{"mantissa":1.0,"exponent":0},"Kinds":[]},)");
    store.Set(RunHistory::KEY, text);
    Log::ClearCaptured();
    const RunHistory read = RunHistory::Load(store);
    EXPECT_EQ(read.Runs, good.Runs);
    EXPECT_TRUE(Log::WasCaptured("Skipped 3 unreadable run(s) of the run history"));
    RunHistory::Append(store, MakeRun(5));
    EXPECT_EQ(RunHistory::Load(store).Runs.size(), 3u)
        << "appending to a damaged history keeps what was good";
    Log::SetCapture(false);
}

TEST(RunHistoryTest, DamageSharesAddUpAndKindsWithoutDamageShowZero) {
    // The total is 400, so the shares are 300 / 400 = 0.75 and 100 / 400 = 0.25, and the kind
    // without damage keeps its place with 0.
    auto shares = RunHistory::Shares({{0, BigAmount(300)}, {1, BigAmount(100)}, {3, BigAmount()}});
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_DOUBLE_EQ(shares[0].DamageShare, 0.75);
    EXPECT_DOUBLE_EQ(shares[1].DamageShare, 0.25);
    EXPECT_DOUBLE_EQ(shares[2].DamageShare, 0.0);
    // 1e400 does not fit a double, so the division has to happen on the amounts; converting them
    // first would give infinity over infinity.
    auto huge = RunHistory::Shares({{0, BigAmount::FromMantissaExponent(1, 400)}, {2, BigAmount(5)}});
    EXPECT_NEAR(huge[0].DamageShare, 1.0, 1e-12) << "amounts past double range still divide";
    // The total is 0 here, and an unguarded division would yield NaN.
    EXPECT_TRUE(RunHistory::Shares({{0, BigAmount()}})[0].DamageShare == 0.0) << "no damage at all";
}

TEST(RunHistoryTest, ThePaidCrownsAreKeptAndOlderRunsPaidWhatTheyEarned) {
    MemoryKeyValueStore store;
    EXPECT_FALSE(RunHistory::SetNewestPaid(store, BigAmount(5))) << "no runs: nothing to mark";
    // Written before the paid amount was kept: each paid its own crowns.
    store.Set(RunHistory::KEY,
              R"({"Runs":[{"Episode":1,"LevelReached":4,"Crowns":{"mantissa":3.76,"exponent":2},"Kinds":[]},)"
              R"({"Episode":1,"LevelReached":6,"Crowns":{"mantissa":1.0,"exponent":2},"Kinds":[]}]})");
    RunHistory old = RunHistory::Load(store);
    ASSERT_EQ(old.Runs.size(), 2u);
    EXPECT_EQ(old.Runs[0].CrownsPaid, BigAmount(376));
    EXPECT_EQ(old.Runs[1].CrownsPaid, BigAmount(100));

    // The end screen's doubling marks the newest run only, and a restart keeps it.
    ASSERT_TRUE(RunHistory::SetNewestPaid(store, BigAmount(200)));
    const RunHistory marked = RunHistory::Load(store);
    EXPECT_EQ(marked.Runs[0].CrownsPaid, BigAmount(376));
    EXPECT_EQ(marked.Runs[1].Crowns, BigAmount(100));
    EXPECT_EQ(marked.Runs[1].CrownsPaid, BigAmount(200));

    // A negative paid amount is a damaged entry, skipped like the others.
    store.Set(RunHistory::KEY,
              R"({"Runs":[{"Episode":1,"LevelReached":4,"Crowns":{"mantissa":1.0,"exponent":1},)"
              R"("CrownsPaid":{"mantissa":-1.0,"exponent":1},"Kinds":[]}]})");
    int skipped = 0;
    auto read = RunHistory::FromJson(*store.Get(RunHistory::KEY), &skipped);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->Runs.empty());
    EXPECT_EQ(skipped, 1);
}
