// Local notifications: the four reminders as the kit receives them, the permission asked once
// per run, cancel-all on every return to the foreground (and never on leaving it), the stored
// schedule as velmora-tool reads it, and the notification sound file.

#include <unistd.h>
#include <filesystem>

#include "GameTestSupport.h"
#include "platform/audio/WavFile.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/time/WallClock.h"
#include "shell/NotificationController.h"

namespace {
// Keeps the controller under test and its concrete kit side by side: tests act through the first
// and read Pending, Journal and Settings from the second.
class NotificationTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Notifications = Registry()->NotificationController;
        // Service() gives the general interface, so the cast is what opens the kit's own records.
        // It yields null for another service type, and the assert then keeps the test body from
        // running.
        Kit = dynamic_cast<LocalNotificationService*>(Notifications->Service());
        ASSERT_NE(Kit, nullptr);
        Frames(1);
    }
    // Schedules the one-day reminder before the four-hour one, so a list in call order would
    // differ from the soonest-first order the tests expect.
    void ScheduleAll() {
        Notifications->SetOneDayNotification();
        Notifications->SetOfflineEarningNotification();
        Notifications->SetOneWeekNotification();
        Notifications->SetOneMonthNotification();
    }
    NotificationController* Notifications = nullptr;
    LocalNotificationService* Kit = nullptr;
};
}  // namespace

// The last check reads the record at exactly now + 14'400: the offline reminder counts as fired at
// that very second, which leaves 3 of the 4.
TEST_F(NotificationTest, TheFourRemindersAreScheduledAsOneShots) {
    ScheduleAll();
    const auto pending = Kit->Pending();
    ASSERT_EQ(pending.size(), 4u);
    struct Expect {
        const char* Id;
        // Delay in seconds: 14'400 is 4 hours, 86'400 one day, 604'800 seven days and 2'592'000
        // thirty days.
        std::int64_t After;
        const char* Title;
    };
    // Soonest first.
    const Expect expected[] = {{"OfflineNotificationId", 14'400, "Your army is waiting!"},
                               {"Day1NotificationId", 86'400, "Velmora"},
                               {"Day7NotificationId", 604'800, "Your army is waiting!"},
                               {"Day30NotificationId", 2'592'000, "Velmora"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].Id);
        EXPECT_EQ(pending[i].Identifier, expected[i].Id);
        EXPECT_EQ(pending[i].FireAfterSeconds, expected[i].After);
        // An exact comparison, so the clock must read the same here as at scheduling; no frames
        // are run in between.
        EXPECT_EQ(pending[i].FiresAt(), WallClock::UtcNow() + expected[i].After);
        EXPECT_EQ(pending[i].Title, expected[i].Title);
        EXPECT_EQ(pending[i].SoundName, "notification.wav");
        EXPECT_FALSE(pending[i].Repeats);
    }
    EXPECT_EQ(pending[1].Body, pending[3].Body);  // one day and thirty days share their builder
    EXPECT_EQ(
        pending[0].Body,
        "🍔🍟🌭 Don't forget to collect your offline earnings from your restaurant! 🌭🍟🍔");
    // Scheduling again replaces, it does not duplicate; the schedule is on disk at once.
    Notifications->SetOneDayNotification();
    EXPECT_EQ(Kit->Pending().size(), 4u);
    // Zero means no write is still waiting for a flush.
    EXPECT_EQ(Store->PendingCount(), 0u);
    // velmora-tool reads the same record; what has fired is no longer pending.
    EXPECT_EQ(LocalNotificationService::ReadPending(*Store, WallClock::UtcNow() + 14'400).size(), 3u);
}

TEST_F(NotificationTest, FocusGainedCancelsAllAndFocusLostCancelsNothing) {
    ScheduleAll();
    Engine::SetFocus(false);
    // Gives a cancel that came a frame late the chance to show up before the count is checked.
    Frames(1);
    EXPECT_EQ(Kit->Pending().size(), 4u);
    Engine::SetFocus(true);
    // No frame is run after focus returns, so the cancel has to happen inside SetFocus itself.
    EXPECT_TRUE(Kit->Pending().empty());
    EXPECT_EQ(Store->PendingCount(), 0u);
    // Every return, not only the first.
    Notifications->SetOneWeekNotification();
    Engine::SetFocus(false);
    Engine::SetFocus(true);
    EXPECT_TRUE(Kit->Pending().empty());
}

TEST_F(NotificationTest, LosingFocusWritesThePendingSaveToDisk) {
    Store->Set("probe", "1");
    // Proves the write is still buffered; without this the zero below could hold with nothing
    // having been flushed.
    ASSERT_GT(Store->PendingCount(), 0u);
    Engine::SetFocus(false);
    EXPECT_EQ(Store->PendingCount(), 0u);
    Engine::SetFocus(true);
}

// Asks twice before the answer can arrive and once more a second later, and expects a single
// request in the journal.
TEST_F(NotificationTest, PermissionIsAskedOncePerRun) {
    Notifications->RegisterNotification();
    EXPECT_TRUE(Notifications->IsRegisterCompleted());  // marked at once, before the answer
    Notifications->RegisterNotification();
    Seconds(1.0f);
    Notifications->RegisterNotification();
    const auto& journal = Kit->Journal();
    EXPECT_EQ(
        std::count(journal.begin(), journal.end(), "request permission options 7 with pre-permission dialog"),
        1);
    EXPECT_TRUE(Log::WasCaptured("Notification access status: Authorized"));
}

TEST_F(NotificationTest, ARefusedPermissionIsLoggedByName) {
    // Must be set before the request, since the answer is drawn from these settings.
    Kit->Settings().PermissionGranted = false;
    Notifications->RegisterNotification();
    Seconds(1.0f);
    EXPECT_TRUE(Log::WasCaptured("Notification access status: Denied"));
}

TEST_F(NotificationTest, AGarbledScheduleReadsAsNone) {
    for (const char* text :
         {"{", "{\"a\":1}", R"([{"Identifier": 5}, {"Identifier": "x", "FireAfterSeconds": 60}])"}) {
        // Writes under the kit's own key, past its scheduling calls. The texts are cut-off JSON,
        // an object in place of a list, and a list with a wrongly typed entry.
        Store->Set(LocalNotificationService::STORE_KEY, text);
        const auto pending = Kit->Pending();
        // Allows one because the last text also holds entry "x", which has an identifier and a
        // delay and may be kept or dropped.
        EXPECT_LE(pending.size(), 1u) << text;
    }
    Notifications->SetOneDayNotification();  // a fresh schedule replaces the garbled one
    // Starts from the last garbled text: if its entry "x" survived the new schedule, the count
    // would be 2.
    EXPECT_EQ(Kit->Pending().size(), 1u);
}

TEST(NotificationSound, IsWrittenOnceAsAWavFile) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("velmora_notification_sound_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, for instance after a failed
    // assert skipped the cleanup at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(NotificationController::WriteNotificationSound(folder.string()));
    auto clip = WavFile::Read((folder / "notification.wav").string());
    ASSERT_TRUE(clip.has_value());
    EXPECT_GT(clip->Length(), 0.3f);
    EXPECT_LT(clip->Length(), 1.5f);
    EXPECT_TRUE(NotificationController::WriteNotificationSound(folder.string()));  // already there
    EXPECT_FALSE(NotificationController::WriteNotificationSound("/nonexistent-folder/x"));
    std::filesystem::remove_all(folder);
}
