#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Dir = std::filesystem::temp_directory_path() /
              ("velmora-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Path = (Dir / "velmora.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::filesystem::path Dir;
    std::string Path;
};
}  // namespace

TEST_F(StoreTest, FlushedKeysSurviveReopenAndUnflushedOnesDoNot) {
    {
        auto store = SqliteKeyValueStore::Open(Path);
        ASSERT_TRUE(store);
        store->Set("current_user", "{\"Gem\":5}");
        store->Set("current_user_hash", "abc");
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(store->PendingCount(), 0u);
        store->Set("current_user", "{\"Gem\":6}");
        store->Delete("current_user_hash");
        // No flush: simulate a kill by copying the files as they are on disk now.
        std::filesystem::copy(Path, Dir / "killed.db");
        // In write-ahead mode SQLite may still hold the flushed pages in the -wal file, so copying
        // the database alone could lose them. The copy must be named after killed.db, or SQLite
        // would not find it.
        if (std::filesystem::exists(Path + "-wal"))
            std::filesystem::copy(Path + "-wal", Dir / "killed.db-wal");
    }
    auto killed = SqliteKeyValueStore::Open((Dir / "killed.db").string());
    ASSERT_TRUE(killed);
    EXPECT_EQ(killed->GetString("current_user"), "{\"Gem\":5}");
    EXPECT_EQ(killed->GetString("current_user_hash"), "abc")
        << "both keys of the record are from the same flush";

    auto reopened = SqliteKeyValueStore::Open(Path);  // the destructor flushed what was pending
    // The copy shows 5 because it was taken before the second flush; the original shows 6 because
    // closing the store wrote the pending change and the deletion.
    EXPECT_EQ(reopened->GetString("current_user"), "{\"Gem\":6}");
    EXPECT_FALSE(reopened->Has("current_user_hash"));
}

TEST_F(StoreTest, FailedFlushKeepsChangesPendingAndRetries) {
    auto store = SqliteKeyValueStore::Open(Path);
    ASSERT_TRUE(store);
    // The lock below is never given back while the flush waits: it need not wait the game's two seconds.
    store->SetBusyTimeout(50);
    store->Set("a", "1");
    ASSERT_TRUE(store->Flush());
    // Another connection holds the write lock, as a busy or failing disk would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction shuts out other writers until the ROLLBACK below, so the flush runs
    // into its 50 ms timeout and fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    store->Set("a", "2");
    store->Set("b", "3");
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_EQ(store->GetString("a"), "2") << "the value in memory stays current";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->Flush());
    // Closes the first store, so the values below come from the file and not from its memory.
    store.reset();
    auto reopened = SqliteKeyValueStore::Open(Path);
    EXPECT_EQ(reopened->GetString("a"), "2");
    EXPECT_EQ(reopened->GetString("b"), "3");
}

TEST_F(StoreTest, GarbledFileIsSetAsideAndANewStoreStarts) {
    {
        std::ofstream f(Path, std::ios::binary);
        f << "this is not a database at all, just noise \x01\x02\x03";
    }
    auto store = SqliteKeyValueStore::Open(Path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(std::filesystem::exists(Path + ".damaged"));
    store->Set("k", "v");
    EXPECT_TRUE(store->Flush());
}

TEST(MemoryStore, FlushCountsAndFailures) {
    MemoryKeyValueStore store;
    store.Set("k", "v");
    store.SetFailFlushes(true);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.Flushed().empty());
    store.SetFailFlushes(false);
    EXPECT_TRUE(store.Flush());
    // One, not two: the refused flush is not counted, and it left nothing in Flushed() either.
    EXPECT_EQ(store.FlushCount(), 1);
    EXPECT_EQ(store.Flushed().at("k"), "v");
}
