// A backup taken while the server runs, restored over a database that has moved on, gives back the
// live-operations figures of the moment of the backup, on SQLite and on PostgreSQL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ServerTestSupport.h"
#include "server/DatabaseBackup.h"

using namespace servertest;
using Json = nlohmann::json;

namespace {

Json Figures(const TestServer& server) {
    Json j = Json::parse(server.Get("/api/liveops")->body);
    j.erase("generatedAt");
    return j;
}

void Seed(const TestServer& server, int run) {
    const std::string id = "GPA.backup." + std::to_string(run);
    ASSERT_EQ(
        Json::parse(server.Post("/verifyInAppPurchase", VerifyBody(id, SignedReceipt(id, "velmora.gem3")))
                        ->body)["Code"],
        200);
    ASSERT_EQ(
        server.Post("/updateEpisode", EpisodeBody(std::to_string(run), run % 2 == 0, true, "2"))->status,
        200);
    ASSERT_EQ(server.Post("/analytics", R"([{"name":"run_start"},{"name":"run_end"}])")->status, 200);
}

}  // namespace

class BackupTest : public ::testing::TestWithParam<Backend> {};

TEST_P(BackupTest, ARestoredBackupGivesTheFiguresOfItsMoment) {
    VELMORA_REQUIRE_BACKEND(GetParam());
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    std::unique_ptr<PostgresDatabaseOfItsOwn> pg;
    if (GetParam() == Backend::Postgres) {
        pg = std::make_unique<PostgresDatabaseOfItsOwn>();
        settings.Database = pg->Url;
    }
    const std::string file = dir.Path + "/velmora.backup";
    Json before;
    {
        TestServer server(settings);
        for (int run = 1; run <= 3; ++run) Seed(server, run);
        before = Figures(server);
        ASSERT_EQ(before["products"].size(), 1u);
        // Taken while the server runs; what comes after it is not in it.
        ASSERT_EQ(DatabaseBackup::Backup(settings, file), "");
        Seed(server, 4);
        EXPECT_NE(Figures(server), before);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));

    ASSERT_EQ(DatabaseBackup::Restore(settings, file), "");
    TestServer restored(settings);
    EXPECT_EQ(Figures(restored), before);
    // The restored store goes on: the transaction of the fourth run was not in the backup, so it is new.
    Seed(restored, 4);
}

TEST_P(BackupTest, WhatIsNotABackupIsRefusedAndLeavesTheDatabaseAlone) {
    VELMORA_REQUIRE_BACKEND(GetParam());
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    std::unique_ptr<PostgresDatabaseOfItsOwn> pg;
    if (GetParam() == Backend::Postgres) {
        pg = std::make_unique<PostgresDatabaseOfItsOwn>();
        settings.Database = pg->Url;
    }
    Json before;
    {
        TestServer server(settings);
        Seed(server, 1);
        before = Figures(server);
    }
    const std::string junk = dir.Path + "/junk.backup";
    std::ofstream(junk) << "not a backup";
    EXPECT_NE(DatabaseBackup::Restore(settings, junk), "");
    TestServer server(settings);
    EXPECT_EQ(Figures(server), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

TEST(BackupCommandTest, TheServerWritesABackupAndRestoresItFromTheCommandLine) {
    TempDir dir;
    {
        TestServer server(TestSettings(dir.Path));
        Seed(server, 1);
    }
    const std::string server = std::string(VELMORA_BINARY_DIR) + "/velmora-server";
    const std::string settings = std::string(VELMORA_SOURCE_DATA_DIR) + "/settings/server.json";
    const std::string common = "'" + server + "' --settings '" + settings + "' --data-dir '" + dir.Path + "'";
    const std::string file = dir.Path + "/cli.backup";
    ASSERT_EQ(
        std::system((common + " --backup '" + file + "' > '" + dir.Path + "/out.txt' 2>/dev/null").c_str()),
        0);
    std::ifstream out(dir.Path + "/out.txt");
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "backup written to " + file);
    std::filesystem::remove(dir.Path + "/velmora-server.sqlite");
    ASSERT_EQ(std::system((common + " --restore '" + file + "' > /dev/null 2>&1").c_str()), 0);
    TestServer restored(TestSettings(dir.Path));
    EXPECT_EQ(Figures(restored)["products"].size(), 1u);
}
