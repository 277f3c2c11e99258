// The backend's storage, run the same way against SQLite and PostgreSQL: migrations, each purchase
// once, the sums of the live-operations view, configuration versions, rates and hostile text.

#include <set>
#include <vector>

#include "ServerTestSupport.h"
#include "server/ConnectionPool.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqliteDatabase.h"
#include "server/StorageError.h"
#include "server/WriteQueue.h"

using namespace servertest;

// Each test writes through one Storage and reads the result back through its statistics calls, so
// the same expectations hold for both backends without looking at their tables. SetUp opens that
// Storage on a new temporary folder or schema, so every count starts from zero. The racing tests
// share the one Storage between threads and join them all before reading. The last two tests stand
// outside the fixture: one opens a store on an unreachable address, the other drives a WriteQueue
// directly over a pool of SQLite connections.
class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once and the test body is not run, so Store may stay null
        // here.
        VELMORA_REQUIRE_BACKEND(GetParam());
        Setup = std::make_unique<BackendSetup>(GetParam(), Dir.Path);
        Store = Storage::FromSettings(Setup->Settings);
    }
    // Only the id, product and price vary, so two calls with the same arguments build the same
    // record, as a repeated request would.
    PurchaseRecord Purchase(const std::string& id, const std::string& product = "velmora.gem1",
                            std::int64_t cents = 99) {
        return {id, product, "google", 1'700'000'000'000, "tok", cents, "USD", "{}", 1'700'000'000'500};
    }

    // Members are destroyed in reverse order: the store goes first, then the schema is dropped,
    // then the folder is removed. Keep this order, or the store would outlive its data.
    TempDir Dir;
    std::unique_ptr<BackendSetup> Setup;
    std::unique_ptr<Storage> Store;
};

TEST_P(StorageTest, MigrationsRunOnceAndAReopenedStoreKeepsItsData) {
    Store->Ping();
    EXPECT_EQ(Store->SchemaVersion(), Migrations::Latest());
    EXPECT_TRUE(Store->RecordPurchase(Purchase("T-1")));
    // The first store is gone before the second opens, so what follows can only come from the file
    // or schema, which Dir and Setup keep alive.
    Store.reset();

    auto reopened = Storage::FromSettings(Setup->Settings);
    reopened->Ping();
    EXPECT_EQ(reopened->SchemaVersion(), Migrations::Latest());
    // A known transaction id is reported by false, not by an exception, and the purchase count
    // below stays at 1.
    EXPECT_FALSE(reopened->RecordPurchase(Purchase("T-1")));
    ASSERT_EQ(reopened->PurchaseStatistics().size(), 1u);
    EXPECT_EQ(reopened->PurchaseStatistics()[0].Purchases, 1);
}

TEST_P(StorageTest, EachTransactionIsRecordedOnceEvenWhenRequestsRace) {
    constexpr int THREADS = 8;
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&] {
            if (Store->RecordPurchase(Purchase("T-race"))) ++accepted;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_TRUE(Store->RecordPurchase(Purchase("T-other", "velmora.epicpack", 1999)));
    std::vector<ProductStats> stats = Store->PurchaseStatistics();
    ASSERT_EQ(stats.size(), 2u);
    // The checks go by position: epicpack comes first, both by name and by revenue (1999 against
    // 99).
    EXPECT_EQ(stats[0].ProductId, "velmora.epicpack");
    EXPECT_EQ(stats[0].RevenueCents, 1999);
    EXPECT_EQ(stats[1].ProductId, "velmora.gem1");
    EXPECT_EQ(stats[1].Purchases, 1);
}

TEST_P(StorageTest, EpisodeSumsPerEpisodeAndConfigurationVersion) {
    struct Row {
        const char* Episode;
        bool Completed, Purchased, First;
        const char* Version;
    };
    // Episode 1 under version 1 has the first three rows: two completed, two first attempts, one
    // purchase, and only the first row is both a first attempt and completed.
    const Row rows[] = {{"1", true, false, true, "1"},  {"1", false, false, true, "1"},
                        {"1", true, true, false, "1"},  {"1", true, false, true, "2"},
                        {"2", false, false, true, "2"}, {"2", false, false, false, "2"}};
    for (const Row& r : rows)
        Store->RecordEpisodeReport({r.Episode, r.Completed, r.Purchased, r.First, r.Version, 1});
    std::map<std::pair<std::string, std::string>, EpisodeStats> by;
    for (const EpisodeStats& s : Store->EpisodeStatistics()) by[{s.EpisodeId, s.ConfigVersion}] = s;
    ASSERT_EQ(by.size(), 3u);
    // The map's [] would add an empty entry for a missing pair, so the size is checked before this
    // is used.
    auto At = [&by](const char* episode, const char* version) { return by[{episode, version}]; };
    const EpisodeStats e11 = At("1", "1");
    EXPECT_EQ(e11.Reports, 3);
    EXPECT_EQ(e11.Completed, 2);
    EXPECT_EQ(e11.FirstAttempts, 2);
    EXPECT_EQ(e11.FirstAttemptsCompleted, 1);
    EXPECT_EQ(e11.Purchased, 1);
    EXPECT_EQ(At("1", "2").FirstAttemptsCompleted, 1);
    EXPECT_EQ(At("2", "2").Completed, 0);
    EXPECT_EQ(At("2", "2").FirstAttempts, 1);
}

TEST_P(StorageTest, ConfigurationVersionsStartAfterTheBuiltInOneAndCanBeRolledBack) {
    EXPECT_FALSE(Store->ActiveConfig().has_value());
    // With nothing published there is no active record, yet numbering starts at 2, because 1
    // belongs to the built-in configuration.
    EXPECT_EQ(Store->PublishConfig(R"({"A":"1"})", 10), 2);
    EXPECT_EQ(Store->PublishConfig(R"({"A":"2"})", 20), 3);
    ASSERT_TRUE(Store->ActiveConfig().has_value());
    EXPECT_EQ(Store->ActiveConfig()->Version, 3);
    EXPECT_TRUE(Store->ActivateConfig(2));
    EXPECT_EQ(Store->ActiveConfig()->ValuesJson, R"({"A":"1"})");
    // Activating an unknown version returns false and must leave version 2 active.
    EXPECT_FALSE(Store->ActivateConfig(99));
    EXPECT_EQ(Store->ActiveConfig()->Version, 2);
    std::vector<RemoteConfigRecord> history = Store->ConfigHistory(10);
    ASSERT_EQ(history.size(), 2u);
    // History runs from newest to oldest, so the rolled-back version 3 stays listed first but
    // inactive.
    EXPECT_EQ(history[0].Version, 3);
    EXPECT_FALSE(history[0].Active);
    EXPECT_TRUE(history[1].Active);
    // A new version after a rollback still takes the next number.
    EXPECT_EQ(Store->PublishConfig("{}", 30), 4);
}

TEST_P(StorageTest, RatesTableIsReplacedWhole) {
    // The long fraction would not survive storage as a float or as shortened text.
    Store->ReplaceRates({{"USD", 1.0}, {"EUR", 0.9234567890123}}, 1);
    ASSERT_TRUE(Store->Rate("EUR").has_value());
    EXPECT_DOUBLE_EQ(*Store->Rate("EUR"), 0.9234567890123);
    Store->ReplaceRates({{"USD", 1.0}, {"GBP", 0.8}}, 2);
    EXPECT_FALSE(Store->Rate("EUR").has_value());
    // A merge would leave three rates here, with EUR still among them.
    EXPECT_EQ(Store->RateCount(), 2u);
}

TEST_P(StorageTest, EventsAreCountedPerDayAndName) {
    Store->RecordEvents({{"run_start", 1, "2026-12-01", "{}", 1},
                         {"run_start", 2, "2026-12-01", "{}", 1},
                         {"run_complete", 3, "2026-12-01", "{}", 1},
                         {"run_start", 4, "2026-12-02", "{}", 1},
                         {"old", 5, "2026-11-01", "{}", 1}});
    // The start day is included and the November event falls out. Ordered by day, then name,
    // run_complete precedes the two run_start events of the first day.
    std::vector<DayEventCount> counts = Store->EventCountsSince("2026-12-01");
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].Day, "2026-12-01");
    EXPECT_EQ(counts[0].Name, "run_complete");
    EXPECT_EQ(counts[1].Count, 2);
    EXPECT_EQ(counts[2].Day, "2026-12-02");
}

TEST_P(StorageTest, RawEventsArePrunedWhileTheirDailyCountsStay) {
    Store->RecordEvents({{"run_start", 1, "2026-11-30", "{}", 1}, {"run_start", 2, "2026-12-01", "{}", 1}});
    // A second batch adds to the same day's count.
    Store->RecordEvents({{"run_start", 3, "2026-12-01", "{}", 1}, {"run_start", 4, "2026-12-02", "{}", 1}});
    EXPECT_EQ(Store->RawEventCount(), 4);
    EXPECT_EQ(Store->PruneRawEvents("2026-12-02"), 3);
    EXPECT_EQ(Store->RawEventCount(), 1);
    EXPECT_EQ(Store->PruneRawEvents("2026-12-02"), 0);
    const std::vector<DayEventCount> counts = Store->EventCountsSince("2026-01-01");
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].Count, 1);
    EXPECT_EQ(counts[1].Day, "2026-12-01");
    EXPECT_EQ(counts[1].Count, 2);
    EXPECT_EQ(counts[2].Count, 1);
}

TEST_P(StorageTest, HostileTextIsStoredAsTextNotRunAsSql) {
    const std::string evil = "x'); DROP TABLE purchases; --";
    EXPECT_TRUE(Store->RecordPurchase(Purchase(evil, evil)));
    Store->RecordEpisodeReport({evil, true, false, true, "1' OR '1'='1", 1});
    Store->RecordEvents({{"\" ; DELETE FROM analytics_events; --", 1, "2026-12-01", "{\"a\":\"'\"}", 1}});
    // The hostile id must also match itself on lookup, so the repeat is refused like any other
    // duplicate.
    EXPECT_FALSE(Store->RecordPurchase(Purchase(evil, evil)));
    ASSERT_EQ(Store->PurchaseStatistics().size(), 1u);
    EXPECT_EQ(Store->PurchaseStatistics()[0].ProductId, evil);
    ASSERT_EQ(Store->EpisodeStatistics().size(), 1u);
    EXPECT_EQ(Store->EpisodeStatistics()[0].ConfigVersion, "1' OR '1'='1");
    EXPECT_EQ(Store->EventCountsSince("2026-01-01").size(), 1u);
}

TEST_P(StorageTest, ReportsSentAtOnceAreCommittedTogetherEachWithItsOwnId) {
    constexpr int THREADS = 12, EACH = 15;
    // Sized before the threads start, so each one appends only to its own list and no lock is
    // needed.
    std::vector<std::vector<std::int64_t>> ids(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < EACH; ++i)
                ids[t].push_back(Store->RecordEpisodeReport({"5", i % 2 == 0, false, true, "1", 1}));
        });
    }
    for (auto& t : threads) t.join();
    std::set<std::int64_t> distinct;
    for (const auto& list : ids) distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(THREADS * EACH));
    EXPECT_EQ(distinct.count(0), 0u);
    ASSERT_EQ(Store->EpisodeStatistics().size(), 1u);
    EXPECT_EQ(Store->EpisodeStatistics()[0].Reports, THREADS * EACH);
    // Even values of i are completed: 0 to 14 gives 8 of 15, so 12 threads make 96.
    EXPECT_EQ(Store->EpisodeStatistics()[0].Completed, THREADS * ((EACH + 1) / 2));
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

TEST(StorageDownTest, AnUnreachableDatabaseIsUnavailableAndRetriedLater) {
    TempDir dir;
    ServerSettings s = TestSettings(dir.Path);
    // Port 1 on loopback: nothing listens there, the connection is refused at once.
    s.Database = "postgresql://velmora@127.0.0.1:1/velmora";
    auto store = Storage::FromSettings(s);
    EXPECT_THROW(store->Ping(), StorageUnavailable);
    EXPECT_THROW(store->RecordPurchase({"T", "p", "google", 1, "t", 1, "USD", "{}", 1}), StorageUnavailable);
    // Unlike the calls above, this one does not throw while the database is down; it gives 0.
    EXPECT_EQ(store->SchemaVersion(), 0);
}

TEST(WriteQueueTest, AFailingWriteFailsAloneAndTheOthersOfItsBatchCommit) {
    TempDir dir;
    // Every connection the pool opens is given this same mutex. The factory captures it and the
    // path by reference, so both are declared before the pool.
    auto lock = std::make_shared<std::mutex>();
    const std::string path = dir.Path + "/q.sqlite";
    ConnectionPool pool(
        [&]() -> std::unique_ptr<Database> { return std::make_unique<SqliteDatabase>(path, 1000, lock); }, 4,
        std::chrono::milliseconds(100));
    WriteQueue queue(pool, 64);
    {
        auto db = pool.Acquire();
        db->Execute("CREATE TABLE notes (n INTEGER NOT NULL UNIQUE)");
    }
    constexpr int THREADS = 16;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Every fourth writer repeats a number, which the UNIQUE rule refuses.
            const std::int64_t n = (t % 4 == 3) ? t - 1 : t;
            // The error of a refused write reaches the thread that called Run. It must be caught
            // there, since an exception leaving a thread ends the process.
            try {
                queue.Run([n](Database& db) { db.Execute("INSERT INTO notes (n) VALUES ($1)", {n}); },
                          t % 2 == 0);
            } catch (const StorageError&) {
                ++refused;
            }
        });
    }
    for (auto& t : threads) t.join();
    auto db = pool.Acquire();
    const std::int64_t stored = db->Execute("SELECT COUNT(*) FROM notes").Rows.at(0).Int(0);
    EXPECT_EQ(stored + refused.load(), THREADS);
    // Writers 2 and 3 both insert 2, and whichever comes second is refused. Four such pairs give 4
    // refused and 12 stored; the sum alone would still hold if a bad write took others down with
    // it.
    EXPECT_EQ(refused.load(), THREADS / 4);
}
