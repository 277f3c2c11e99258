// The on-disk store under a failing disk (through a fault-injecting SQLite VFS): a failed flush
// keeps its changes pending and reports failure, the next flushes retry, a file that keeps refusing
// writes is set aside and a fresh one written from memory, and the player is told once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FaultyVfs.h"
#include "platform/log/Log.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        FaultyVfs::Register();
        FaultyVfs::Disarm();
        KeyValueStore::ResetSaveProblems();
        Dir = std::filesystem::temp_directory_path() /
              ("velmora-fault-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Path = (Dir / "velmora.db").string();
        Problems = KeyValueStore::SaveProblem.Subscribe([this](std::string line) { Told.push_back(line); });
    }
    void TearDown() override {
        FaultyVfs::Disarm();
        KeyValueStore::ResetSaveProblems();
        std::filesystem::remove_all(Dir);
    }
    /// What a new process would read from the file now.
    std::optional<std::string> OnDisk(const std::string& key) {
        std::string error;
        auto reader = SqliteKeyValueStore::OpenReadOnly(Path, &error);
        EXPECT_TRUE(reader) << error;
        return reader ? reader->Get(key) : std::nullopt;
    }
    std::shared_ptr<SqliteKeyValueStore> OpenWithSomeKeys() {
        auto store = SqliteKeyValueStore::Open(Path, nullptr, FaultyVfs::NAME);
        EXPECT_TRUE(store);
        store->Set("settings", "{\"IsSoundMuted\":true}");
        store->Set("current_user", "v1");
        EXPECT_TRUE(store->Flush());
        return store;
    }

    std::filesystem::path Dir;
    std::string Path;
    std::vector<std::string> Told;
    Subscription Problems;
};
}  // namespace

TEST_F(StoreFaultTest, AFullDiskKeepsChangesPendingAndRetriesUntilItHasRoom) {
    struct Case {
        const char* Name;
        bool Writes, Syncs;
        int Before;
    };
    for (const Case& c : {Case{"first write", true, false, 0}, Case{"third write", true, false, 2},
                          Case{"first sync", false, true, 0}, Case{"second write", true, false, 1}}) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Told.clear();
        KeyValueStore::ResetSaveProblems();
        auto store = OpenWithSomeKeys();
        FaultyVfs::Plan plan;
        plan.FailWrites = c.Writes;
        plan.FailSyncs = c.Syncs;
        plan.CallsBeforeFault = c.Before;
        plan.FaultCount = 4;
        plan.Code = SQLITE_FULL;
        FaultyVfs::Arm(plan);
        store->Set("current_user", "v2");
        // Every failing flush says so and keeps the change; the disk holds the last good state.
        int failures = 0;
        while (!store->Flush() && failures < 10) {
            ++failures;
            EXPECT_EQ(store->PendingCount(), 1u);
            EXPECT_EQ(OnDisk("current_user"), "v1");
        }
        EXPECT_GE(failures, 1);
        EXPECT_LT(failures, 10);
        EXPECT_EQ(store->PendingCount(), 0u);
        EXPECT_EQ(OnDisk("current_user"), "v2");
        // A full disk is not the file's fault: it is kept, and the player told once.
        EXPECT_TRUE(store->SetAsidePath().empty());
        EXPECT_EQ(Told.size(), 1u);
        FaultyVfs::Disarm();
    }
}

TEST_F(StoreFaultTest, AFileThatKeepsFailingIsSetAsideAndWrittenAfresh) {
    for (bool syncs : {false, true}) {
        SCOPED_TRACE(syncs ? "syncs fail" : "writes fail");
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Told.clear();
        KeyValueStore::ResetSaveProblems();
        auto store = OpenWithSomeKeys();
        FaultyVfs::Plan plan;
        plan.FailWrites = !syncs;
        plan.FailSyncs = syncs;
        plan.Code = SQLITE_IOERR_WRITE;
        plan.OnlyOpenFiles = true;  // the damaged file fails for good; a new file works
        FaultyVfs::Arm(plan);
        store->Set("current_user", "v2");
        for (int i = 1; i < SqliteKeyValueStore::RECOVER_AFTER_FAILURES; ++i) {
            EXPECT_FALSE(store->Flush());
            EXPECT_EQ(store->PendingCount(), 1u);
        }
        EXPECT_TRUE(Told.empty());
        EXPECT_TRUE(store->Flush());
        EXPECT_FALSE(store->SetAsidePath().empty());
        EXPECT_TRUE(std::filesystem::exists(store->SetAsidePath()));
        ASSERT_EQ(Told.size(), 1u);
        EXPECT_NE(Told[0].find("damaged"), std::string::npos);
        // The fresh file holds every key, the ones not changed since the start too, and goes on saving.
        EXPECT_EQ(OnDisk("current_user"), "v2");
        EXPECT_EQ(OnDisk("settings"), "{\"IsSoundMuted\":true}");
        store->Set("current_user", "v3");
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(OnDisk("current_user"), "v3");
        EXPECT_EQ(Told.size(), 1u);
        FaultyVfs::Disarm();
    }
}

TEST_F(StoreFaultTest, ADiskThatFailsEveryFileIsToldOnceAndNeverReportedSaved) {
    auto store = OpenWithSomeKeys();
    FaultyVfs::Plan plan;
    plan.FailWrites = true;
    plan.Code = SQLITE_IOERR_WRITE;
    FaultyVfs::Arm(plan);
    store->Set("current_user", "v2");
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 1u);
    // The last good flush is still where it was: nothing was moved while no fresh file could be written.
    FaultyVfs::Disarm();
    EXPECT_EQ(OnDisk("current_user"), "v1");
    EXPECT_TRUE(store->SetAsidePath().empty());
    FaultyVfs::Arm(plan);
    EXPECT_EQ(store->Get("current_user"), "v2");
    // Told once that it was replaced or that it cannot save, never more.
    EXPECT_GE(Told.size(), 1u);
    EXPECT_LE(Told.size(), 2u);
    // Once the disk works again the next flush writes everything.
    FaultyVfs::Disarm();
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(OnDisk("current_user"), "v2");
    EXPECT_EQ(OnDisk("settings"), "{\"IsSoundMuted\":true}");
}

TEST_F(StoreFaultTest, ReadOnlyOpenNeverChangesTheFile) {
    { OpenWithSomeKeys(); }
    // A file with a page overwritten: unreadable as a store.
    {
        std::fstream f(Path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 8);
        f.write("garbage garbage garbage", 23);
    }
    auto before = std::filesystem::file_size(Path);
    std::string error;
    auto store = SqliteKeyValueStore::OpenReadOnly(Path, &error);
    if (store) {
        EXPECT_FALSE(store->IntegrityProblem().empty());
        store->Set("x", "y");
        EXPECT_FALSE(store->Flush());
    } else {
        EXPECT_FALSE(error.empty());
    }
    store.reset();
    EXPECT_EQ(std::filesystem::file_size(Path), before);
    EXPECT_FALSE(std::filesystem::exists(Path + ".corrupt"));
    EXPECT_FALSE(SqliteKeyValueStore::OpenReadOnly((Dir / "absent.db").string(), &error));
    EXPECT_FALSE(std::filesystem::exists(Dir / "absent.db"));
}
