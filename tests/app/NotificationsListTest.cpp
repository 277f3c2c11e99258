// velmora-tool notifications list: what the game left scheduled in a save store, as support sees it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/services/LocalNotificationService.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
// Code is the tool's exit status, or -1 when the pipe can't be opened or the process didn't exit
// normally, for example when a signal ended it.
struct ToolRun {
    int Code;
    std::string Out;
};
// Runs the built binary through a shell, so args is split on spaces and a path in it must hold
// none. Standard error is folded into Out, which lets a failed check print the tool's own message
// and makes an exact match on Out cover both streams.
ToolRun Tool(const std::string& args) {
    const std::string command = std::string(VELMORA_BINARY_DIR) + "/velmora-tool " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) out += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
}  // namespace

TEST(NotificationsList, PrintsWhatIsStillPending) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("velmora_tool_notifications_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(Tool("notifications list --data-dir " + dir.string()).Code, 2);  // no store yet

    // Scheduled 60 s ago with a delay of 86400 s, the notification has 86340 s left, which is 23h
    // 59m. The second entry was due at 1000 + 10 = 1010 s after the epoch, long past.
    const long scheduled = static_cast<long>(std::time(nullptr)) - 60;  // a minute ago
    {
        auto store = SqliteKeyValueStore::Open((dir / "velmora.db").string());
        ASSERT_TRUE(store);
        store->Set(
            LocalNotificationService::STORE_KEY,
            R"([{"Identifier":"Day1NotificationId","Title":"Velmora","Body":"Come back","SoundName":"notification.wav","FireAfterSeconds":86400,"Repeats":false,"ScheduledAt":)" +
                std::to_string(scheduled) +
                R"(},{"Identifier":"OldNotificationId","Title":"x","Body":"y","SoundName":"","FireAfterSeconds":10,"Repeats":false,"ScheduledAt":1000}])");
        ASSERT_TRUE(store->Flush());
    }
    const ToolRun listed = Tool("notifications list --data-dir " + dir.string());
    EXPECT_EQ(listed.Code, 0) << listed.Out;
    // The text stops after the first minute digit, so a slow run that has slipped from 59 to 58
    // minutes still matches.
    EXPECT_NE(listed.Out.find("Day1NotificationId  fires in 23h 5"), std::string::npos) << listed.Out;
    EXPECT_NE(listed.Out.find("Velmora: Come back"), std::string::npos) << listed.Out;
    EXPECT_EQ(listed.Out.find("OldNotificationId"), std::string::npos) << listed.Out;  // fired long ago
    const ToolRun json = Tool("notifications list --json --data-dir " + dir.string());
    EXPECT_NE(json.Out.find("\"Identifier\": \"Day1NotificationId\""), std::string::npos) << json.Out;

    {
        auto store = SqliteKeyValueStore::Open((dir / "velmora.db").string());
        store->Set(LocalNotificationService::STORE_KEY, "[]");
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_EQ(Tool("notifications list --data-dir " + dir.string()).Out, "No notifications pending\n");
    std::filesystem::remove_all(dir);
}
