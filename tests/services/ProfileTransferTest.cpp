// The profile leaving the device and coming back as a file: it carries every hashed record and the
// granted purchase ids, the profile it replaces stays on the device as a backup, and a damaged or
// forged file, or a store that cannot be written, leaves the device exactly as it was.

#include <gtest/gtest.h>

#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "economy/RunHistory.h"
#include "economy/User.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "services/ProfileTransfer.h"

namespace {

class ProfileTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok); }

    static void StoreProfile(KeyValueStore& store, int runCount, int gems, const std::string& transaction) {
        User user;
        user.RunCount = runCount;
        user.Gem = gems;
        user.HighestEpisode = 2;
        user.EpisodeHighestLevels = {30, 12};
        if (!transaction.empty()) user.GrantedTransactionIds.push_back(transaction);
        const std::string text = user.ToJson();
        store.Set("current_user", text);
        store.Set("current_user_hash", HashStringHelper::GetSaveHash(text));
        store.Set("settings", R"({"IsSoundMuted":true,"IsVibrateMuted":false})");
        store.Set("settings_hash", "null");
        RunRecord run;
        run.Crowns = BigAmount(1500);
        RunHistory::Append(store, run);
        store.Flush();
    }

    static std::map<std::string, std::string> Everything(const KeyValueStore& store) {
        std::map<std::string, std::string> all;
        for (const std::string& key : store.Keys()) all[key] = store.GetString(key);
        return all;
    }
};

}  // namespace

TEST_F(ProfileTransferTest, AFileCarriesTheProfileAndTheReplacedOneIsKeptAsABackup) {
    MemoryKeyValueStore a;
    StoreProfile(a, 7, 50, "GPA.1");
    a.Set("world", "{}");
    a.Set("world_hash", HashStringHelper::GetSaveHash("{}"));
    const std::string text = ProfileTransfer::Collect(a).Write();

    MemoryKeyValueStore b;
    StoreProfile(b, 1, 0, "");
    const std::string bUser = b.GetString("current_user");
    std::string reason;
    ASSERT_TRUE(ProfileTransfer::Import(b, text, &reason)) << reason;
    EXPECT_EQ(b.PendingCount(), 0u) << "an import reaches the disk at once";

    std::optional<User> restored = User::FromJson(b.GetString("current_user"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->RunCount, 7);
    EXPECT_EQ(restored->Gem, 50);
    EXPECT_EQ(restored->GrantedTransactionIds, std::vector<std::string>{"GPA.1"});
    EXPECT_EQ(b.GetString("settings"), a.GetString("settings"));
    EXPECT_EQ(b.GetString("world"), "{}");
    EXPECT_EQ(b.GetString("current_user_previous"), a.GetString("current_user"));

    const CloudSummaryDTO summary = ProfileTransfer::Summary(b);
    EXPECT_EQ(summary.episode, 2);
    EXPECT_EQ(summary.bestLevel, 30);
    EXPECT_EQ(summary.runCount, 7);
    EXPECT_EQ(summary.crowns, "1.5K");

    std::optional<ProfileFile> backup = ProfileFile::Read(b.GetString(ProfileTransfer::BACKUP_KEY), &reason);
    ASSERT_TRUE(backup) << reason;
    EXPECT_EQ(backup->Records.at("current_user"), bUser);
    EXPECT_EQ(ProfileTransfer::SummaryOf(*backup).runCount, 1);

    // Taking back a file without a saved run leaves no saved run of the other profile behind.
    ASSERT_TRUE(ProfileTransfer::Import(b, backup->Write(), &reason)) << reason;
    EXPECT_FALSE(b.Has("world"));
    EXPECT_FALSE(b.Has("world_hash"));
    EXPECT_EQ(b.GetString("current_user"), bUser);
}

TEST_F(ProfileTransferTest, ADamagedOrForgedFileChangesNothing) {
    MemoryKeyValueStore a;
    StoreProfile(a, 7, 50, "GPA.1");
    const ProfileFile good = ProfileTransfer::Collect(a);

    ProfileFile forged = good;
    forged.Records["current_user"].replace(forged.Records["current_user"].find("\"Gem\":50"), 8,
                                           "\"Gem\":99");
    ProfileFile noProfile = good;
    noProfile.Records.erase("current_user");
    ProfileFile stranger = good;
    stranger.Records["cloud_identity"] = "{}";
    ProfileFile halfRun = good;
    halfRun.Records["world"] = "{}";
    std::string damaged = good.Write();
    damaged[damaged.size() / 2] ^= 0x20;

    struct Case {
        const char* Name;
        std::string Text;
        std::string Reason;
    } cases[] = {
        {"a changed byte", damaged, "checksum mismatch: the file is damaged"},
        {"more gems under a fresh checksum", forged.Write(), "the profile record fails its hash"},
        {"no profile", noProfile.Write(), "the file holds no profile"},
        {"another install's identity", stranger.Write(), "the file holds an unknown record cloud_identity"},
        {"a saved run without its hash", halfRun.Write(), "the saved run record fails its hash"},
    };
    MemoryKeyValueStore b;
    StoreProfile(b, 1, 0, "");
    const auto before = Everything(b);
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(ProfileTransfer::Import(b, c.Text, &reason)) << c.Name;
        EXPECT_EQ(reason, c.Reason) << c.Name;
        EXPECT_EQ(Everything(b), before) << c.Name;
    }
}

TEST_F(ProfileTransferTest, AStoreThatCannotBeWrittenKeepsTheDevicesProfile) {
    MemoryKeyValueStore a;
    StoreProfile(a, 7, 50, "GPA.1");
    MemoryKeyValueStore b;
    StoreProfile(b, 1, 0, "");
    const auto flushed = b.Flushed();

    b.SetFailFlushes(true);
    std::string reason;
    EXPECT_FALSE(ProfileTransfer::Import(b, ProfileTransfer::Collect(a).Write(), &reason));
    EXPECT_EQ(reason, "the save store could not be written");
    EXPECT_EQ(ProfileTransfer::Summary(b).runCount, 1);
    b.SetFailFlushes(false);
    ASSERT_TRUE(b.Flush());
    EXPECT_EQ(b.Flushed(), flushed);
}

TEST_F(ProfileTransferTest, APendingRestoreLeavesInTheSameFlushThatWritesItsRecords) {
    MemoryKeyValueStore a;
    StoreProfile(a, 7, 50, "GPA.1");
    MemoryKeyValueStore b;
    StoreProfile(b, 1, 0, "");
    b.Set(ProfileTransfer::PENDING_KEY, ProfileTransfer::Collect(a).Write());
    ASSERT_TRUE(b.Flush());

    // A store that cannot be written keeps the restore waiting, and nothing of it reaches the disk.
    b.SetFailFlushes(true);
    std::string reason;
    EXPECT_FALSE(ProfileTransfer::ApplyPending(b, &reason));
    EXPECT_EQ(reason, "the save store could not be written");
    b.SetFailFlushes(false);
    ASSERT_TRUE(b.Flush());
    EXPECT_TRUE(b.Flushed().count(ProfileTransfer::PENDING_KEY)) << "still waiting for the next start";
    EXPECT_EQ(User::FromJson(b.Flushed().at("current_user"))->RunCount, 1);

    // Applied: one flush carries the new records, the backup and the pending file's removal, so a kill
    // can never leave the file to be applied a second time over the backup.
    const int flushes = b.FlushCount();
    ASSERT_TRUE(ProfileTransfer::ApplyPending(b, &reason)) << reason;
    EXPECT_EQ(b.FlushCount(), flushes + 1);
    EXPECT_FALSE(b.Flushed().count(ProfileTransfer::PENDING_KEY));
    EXPECT_EQ(User::FromJson(b.Flushed().at("current_user"))->RunCount, 7);
    std::optional<ProfileFile> backup =
        ProfileFile::Read(b.Flushed().at(ProfileTransfer::BACKUP_KEY), &reason);
    ASSERT_TRUE(backup) << reason;
    EXPECT_EQ(ProfileTransfer::SummaryOf(*backup).runCount, 1);
    EXPECT_TRUE(ProfileTransfer::ApplyPending(b, &reason)) << "nothing waits any more";
    EXPECT_EQ(User::FromJson(b.GetString("current_user"))->RunCount, 7);
}
