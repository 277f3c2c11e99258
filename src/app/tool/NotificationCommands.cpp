#include <CLI/CLI.hpp>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "platform/core/Paths.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"

namespace {
struct NotificationOptions {
    std::string DataDir;
    bool Json = false;
    std::string Now;
    std::string TimeZone;
};

std::string UtcText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // A four-digit year gives 23 characters, which fit with the terminator; 0 seconds reads
    // "1970-01-01 00:00:00 UTC".
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

std::string Duration(std::int64_t seconds) {
    // Seconds are dropped, not rounded: 93784 splits into 1 day, 2 hours and 3 minutes with 4
    // seconds left, giving "1d 2h 3m".
    const std::int64_t days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    std::string out;
    if (days) out += std::to_string(days) + "d ";
    // Hours are also written when they are zero but days are not, so 86400 reads "1d 0h 0m";
    // minutes are written even alone, so 45 reads "0m".
    if (days || hours) out += std::to_string(hours) + "h ";
    out += std::to_string(minutes) + "m";
    return out;
}

void RunList(const NotificationOptions& options) {
    const std::string path = options.DataDir + "/" + Paths::STORE_FILE;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "No save store at " << path << "\n";
        throw CLI::RuntimeError(2);
    }
    std::string error;
    auto store = SqliteKeyValueStore::Open(path, &error);
    if (!store) {
        std::cerr << "Cannot open " << path << ": " << error << "\n";
        throw CLI::RuntimeError(2);
    }
    // The moment the list is read at: the device's clock by default, or the one a support case or a
    // test names, read in the zone given, as the game's own --now reads it.
    if (!options.TimeZone.empty()) WallClock::SetTimeZone(options.TimeZone);
    if (!options.Now.empty()) {
        std::string why;
        if (!WallClock::SetLocalNow(*LocalDateTime::Parse(options.Now), &why)) {
            std::cerr << "velmora-tool: --now: " << why << "\n";
            throw CLI::RuntimeError(2);
        }
    }
    const std::int64_t now = WallClock::UtcNow();
    const auto pending = LocalNotificationService::ReadPending(*store, now);
    if (options.Json) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& n : pending)
            out.push_back({{"Identifier", n.Identifier},
                           {"Title", n.Title},
                           {"Body", n.Body},
                           {"SoundName", n.SoundName},
                           {"FiresAt", n.FiresAt()},
                           {"Repeats", n.Repeats}});
        std::cout << out.dump(2) << "\n";
        return;
    }
    if (pending.empty()) {
        std::cout << "No notifications pending\n";
        return;
    }
    for (const auto& n : pending) {
        std::cout << n.Identifier << "  fires in " << Duration(n.FiresAt() - now) << " ("
                  << UtcText(n.FiresAt()) << ")" << (n.Repeats ? ", repeats" : "") << "\n"
                  << "  " << n.Title << ": " << n.Body << "\n"
                  << "  sound " << n.SoundName << "\n";
    }
}
}  // namespace

void RegisterNotificationCommands(Flags& tool) {
    Flags notifications = tool.Sub("notifications", "Local notifications the game has scheduled");
    notifications.App().require_subcommand(1);
    auto options = std::make_shared<NotificationOptions>();
    Flags list = notifications.Sub("list", "Print the notifications still pending, soonest first");
    list.Folder("--data-dir", options->DataDir, "Save folder, the one holding velmora.db")->required();
    list.Switch("--json", options->Json, "One JSON array of the pending notifications");
    list.LocalTime("--now", options->Now,
                   "The local date and time to list at: what is still pending then (default: the clock)");
    list.TimeZone("--time-zone", options->TimeZone,
                  "The time zone --now is read in: a zone name, UTC or +HH:MM (default: the system's)");
    list.App().callback([options] { RunList(*options); });
}
