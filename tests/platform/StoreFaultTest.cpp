// The on-disk store under a failing disk (through a fault-injecting SQLite VFS): a failed flush
// keeps its changes pending and reports failure, the next flushes retry, a sound file that keeps
// refusing writes is kept and written once it can be, a file that cannot even be opened leaves the
// game playing from memory, and the player is told once.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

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
        Problems = KeyValueStore::SaveProblem.Subscribe([this](std::string line) {
            if (line.empty())
                ++Cleared;
            else
                Told.push_back(line);
        });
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
    /// The files beside the store whose name says they were set aside.
    std::vector<std::string> SetAsideFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Dir))
            if (entry.path().filename().string().find(".damaged") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    std::vector<std::string> Told;
    int Cleared = 0;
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

TEST_F(StoreFaultTest, ASoundFileThatKeepsRefusingWritesIsKeptAndWrittenOnceItCan) {
    for (bool syncs : {false, true}) {
        SCOPED_TRACE(syncs ? "syncs fail" : "writes fail");
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Told.clear();
        Cleared = 0;
        KeyValueStore::ResetSaveProblems();
        auto store = OpenWithSomeKeys();
        FaultyVfs::Plan plan;
        plan.FailWrites = !syncs;
        plan.FailSyncs = syncs;
        plan.Code = SQLITE_IOERR_WRITE;
        FaultyVfs::Arm(plan);
        store->Set("current_user", "v2");
        for (int i = 0; i < 3 * SqliteKeyValueStore::RECOVER_AFTER_FAILURES; ++i) {
            EXPECT_FALSE(store->Flush());
            EXPECT_EQ(store->PendingCount(), 1u);
        }
        // Its integrity check passes: nothing is moved or replaced, the player is told once.
        EXPECT_TRUE(store->SetAsidePath().empty());
        EXPECT_TRUE(SetAsideFiles().empty());
        ASSERT_EQ(Told.size(), 1u);
        EXPECT_NE(Told[0].find("cannot be saved"), std::string::npos);
        FaultyVfs::Disarm();
        EXPECT_EQ(OnDisk("current_user"), "v1");
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(OnDisk("current_user"), "v2");
        EXPECT_EQ(OnDisk("settings"), "{\"IsSoundMuted\":true}");
        // Saving works again, and the strip is told so.
        EXPECT_EQ(Cleared, 1);
        EXPECT_TRUE(KeyValueStore::LastSaveProblem().empty());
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
    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_FALSE(SqliteKeyValueStore::OpenReadOnly((Dir / "absent.db").string(), &error));
    EXPECT_FALSE(std::filesystem::exists(Dir / "absent.db"));
}

TEST_F(StoreFaultTest, AFullDiskAtStartKeepsTheProfileAndWritesItOnceThereIsRoom) {
    struct Case {
        const char* Name;
        bool FailOpens;    // else the journal's index cannot grow, so the file cannot be opened for writing
        bool ProfileRead;  // whether the session could still read the saved profile
    };
    for (const Case& c :
         {Case{"the journal index cannot grow", false, true}, Case{"no file opens", true, false}}) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Told.clear();
        Cleared = 0;
        KeyValueStore::ResetSaveProblems();
        {
            auto saved = OpenWithSomeKeys();
            saved->Set("current_user", "crowns 120, runs 7");
            ASSERT_TRUE(saved->Flush());
        }
        FaultyVfs::Plan plan;
        plan.FailOpens = c.FailOpens;
        plan.FailShm = !c.FailOpens;
        plan.FailWrites = true;
        plan.Code = SQLITE_FULL;
        FaultyVfs::Arm(plan);
        std::string error;
        auto store = SqliteKeyValueStore::Open(Path, &error, FaultyVfs::NAME);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->IsDetached());
        // Nothing is moved, deleted or replaced, and the player hears of it at once.
        EXPECT_TRUE(SetAsideFiles().empty());
        ASSERT_EQ(Told.size(), 1u);
        EXPECT_EQ(store->Get("current_user"),
                  c.ProfileRead ? std::optional<std::string>("crowns 120, runs 7") : std::nullopt);
        // The session plays on from memory: the profile it read, or a fresh one.
        store->Set("current_user", c.ProfileRead ? "crowns 130, runs 8" : "crowns 0, runs 1");
        store->Set("run_report", "report");
        EXPECT_FALSE(store->Flush());
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(store->PendingCount(), 2u);
        FaultyVfs::Disarm();
        EXPECT_TRUE(SetAsideFiles().empty());
        EXPECT_EQ(OnDisk("current_user"), "crowns 120, runs 7");

        // Room again: everything is written, except over a profile the session never read.
        EXPECT_TRUE(store->Flush());
        EXPECT_FALSE(store->IsDetached());
        EXPECT_EQ(OnDisk("current_user"), c.ProfileRead ? "crowns 130, runs 8" : "crowns 120, runs 7");
        EXPECT_EQ(OnDisk("run_report"), "report");
        EXPECT_EQ(OnDisk("settings"), "{\"IsSoundMuted\":true}");
        store->Set("current_user", c.ProfileRead ? "crowns 140, runs 9" : "crowns 5, runs 2");
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(OnDisk("current_user"), c.ProfileRead ? "crowns 140, runs 9" : "crowns 120, runs 7");
        if (c.ProfileRead) {
            EXPECT_EQ(Cleared, 1);
            EXPECT_TRUE(KeyValueStore::LastSaveProblem().empty());
        } else {
            EXPECT_EQ(store->HeldBack().count("current_user"), 1u);
            ASSERT_EQ(Told.size(), 2u);
            EXPECT_NE(Told[1].find("Restart the game"), std::string::npos);
        }
        store.reset();
        // The next start reads the profile as it was last saved, with no complaint.
        Told.clear();
        auto next = SqliteKeyValueStore::Open(Path, nullptr, FaultyVfs::NAME);
        EXPECT_EQ(next->Get("current_user"), c.ProfileRead ? "crowns 140, runs 9" : "crowns 120, runs 7");
        EXPECT_TRUE(Told.empty());
    }
}

// The way out of the game, in a process of its own (run by the test below): the store becomes the
// process's one first, what it reports with is made after it, so the statics go in the order that
// once left the store reporting into a destroyed one.
TEST(StoreExit, DISABLED_AsTheGameLeaves) {
    const char* path = std::getenv("VELMORA_EXIT_STORE");
    const char* fault = std::getenv("VELMORA_EXIT_FAULT");
    ASSERT_TRUE(path && fault);
    Log::SetConsole(false);
    FaultyVfs::Register();
    auto store = SqliteKeyValueStore::Open(path, nullptr, FaultyVfs::NAME);
    KeyValueStore::SetInstance(store);
    KeyValueStore::ResetSaveProblems();
    static sqlite3* holder = nullptr;
    FaultyVfs::Plan plan;
    if (std::string(fault) == "locked") {
        sqlite3_open(path, &holder);
        sqlite3_exec(holder, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    } else {
        plan.FailWrites = true;
        plan.FailOpens = std::string(fault) == "no file";
        plan.Code = SQLITE_FULL;
        FaultyVfs::Arm(plan);
        if (plan.FailOpens) {
            store = SqliteKeyValueStore::Open(path, nullptr, FaultyVfs::NAME);
            KeyValueStore::SetInstance(store);
            KeyValueStore::ResetSaveProblems();
        }
    }
    store->Set("current_user", "v2");
    store.reset();
    std::exit(0);
}

TEST_F(StoreFaultTest, ASaveThatFailsOnTheWayOutNeverHoldsTheProcess) {
    for (const char* fault : {"full disk", "no file", "locked"}) {
        SCOPED_TRACE(fault);
        { OpenWithSomeKeys(); }
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("VELMORA_EXIT_STORE", Path.c_str(), 1);
            setenv("VELMORA_EXIT_FAULT", fault, 1);
            execl("/proc/self/exe", "test_platform", "--gtest_filter=StoreExit.DISABLED_AsTheGameLeaves",
                  "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            _exit(127);
        }
        // A hang at exit is what this looks for; a healthy exit takes milliseconds.
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < 1000 && done == 0; ++waited) {
            done = waitpid(child, &status, WNOHANG);
            if (done == 0) usleep(10000);
        }
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the process did not end";
        }
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(OnDisk("current_user"), "v1");
    }
}

TEST_F(StoreFaultTest, EveryDamageThatWouldResetTheSaveKeepsTheFileAndTellsThePlayer) {
    const std::string profile = "{\"Gem\":12}";
    auto writeStore = [&] {
        auto store = SqliteKeyValueStore::Open(Path);
        store->Set("current_user", profile);
        store->Set("filler", std::string(9000, 'x'));  // a few pages, so a cut loses some
        ASSERT_TRUE(store->Flush());
    };
    auto resize = [&](std::uintmax_t size) { std::filesystem::resize_file(Path, size); };
    auto sql = [&](const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    struct Case {
        const char* Name;
        std::function<void()> Damage;
        bool KeysSurvive;  // the damage spares the keys: the new file holds them
    };
    const Case cases[] = {
        {"a 0-byte file", [&] { resize(0); }, false},
        {"a deleted file with its journal left",
         [&] {
             // A journal with commits in it, as a kill leaves it, then the file itself gone.
             auto store = SqliteKeyValueStore::Open(Path);
             store->Set("current_user", "{\"Gem\":13}");
             ASSERT_TRUE(store->Flush());
             std::filesystem::copy_file(Path + "-wal", Dir / "journal");
             store.reset();
             std::filesystem::remove(Path);
             std::filesystem::rename(Dir / "journal", Path + "-wal");
         },
         false},
        {"a dropped table", [&] { sql("DROP TABLE kv;"); }, false},
        {"a truncated file", [&] { resize(std::filesystem::file_size(Path) / 2); }, false},
        {"a zeroed file",
         [&] {
             const auto size = std::filesystem::file_size(Path);
             std::ofstream(Path, std::ios::binary | std::ios::trunc) << std::string(size, '\0');
         },
         false},
        {"a damaged index",
         [&] {
             // Change the key as the index holds it: the table reads, the check finds the mismatch.
             sqlite3* db = nullptr;
             sqlite3_open(Path.c_str(), &db);
             sqlite3_stmt* stmt = nullptr;
             sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name='sqlite_autoindex_kv_1';",
                                -1, &stmt, nullptr);
             ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
             const auto page = sqlite3_column_int64(stmt, 0);
             sqlite3_finalize(stmt);
             sqlite3_close(db);
             std::fstream f(Path, std::ios::in | std::ios::out | std::ios::binary);
             std::string bytes(4096, '\0');
             f.seekg((page - 1) * 4096);
             f.read(bytes.data(), 4096);
             const auto at = bytes.find("current_user");
             ASSERT_NE(at, std::string::npos);
             f.seekp((page - 1) * 4096 + static_cast<std::streamoff>(at));
             f.write("current_usex", 12);
         },
         true},
    };
    Log::SetCapture(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Told.clear();
        Log::ClearCaptured();
        KeyValueStore::ResetSaveProblems();
        writeStore();
        c.Damage();
        auto store = SqliteKeyValueStore::Open(Path);
        ASSERT_TRUE(store);
        // Told on the strip and on stderr, the old file kept beside the new one.
        ASSERT_EQ(Told.size(), 1u);
        EXPECT_TRUE(Log::WasCaptured(Told[0]));
        EXPECT_FALSE(SetAsideFiles().empty());
        EXPECT_EQ(store->Get("current_user"),
                  c.KeysSurvive ? std::optional<std::string>(profile) : std::nullopt);
        store->Set("current_user", "{\"Gem\":1}");
        EXPECT_TRUE(store->Flush());
        EXPECT_TRUE(store->IntegrityProblem().empty());
        store.reset();
        // The new file is sound: the next start says nothing.
        Told.clear();
        auto next = SqliteKeyValueStore::Open(Path);
        EXPECT_EQ(next->Get("current_user"), "{\"Gem\":1}");
        EXPECT_TRUE(Told.empty());
    }
    Log::SetCapture(false);
}
