/*
 * Keeps a schedule of notifications as one JSON array in the key-value store and simulates the
 * permission prompt. Scheduling reads the whole list, changes it and writes it back, so the store
 * is the only copy and the schedule survives a restart. Pending notifications are worked out from
 * that list and the current time on demand. The permission answer is held in `_answer` and
 * delivered by Poll once it is due.
 */
#include "platform/services/LocalNotificationService.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/services/SettingsFile.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

const char* NotificationPermissionName(NotificationPermission permission) {
    switch (permission) {
        case NotificationPermission::NotDetermined:
            return "NotDetermined";
        case NotificationPermission::Denied:
            return "Denied";
        case NotificationPermission::Authorized:
            return "Authorized";
    }
    return "NotDetermined";
}

namespace {
// Declared early because ReadAll uses it before its definition.
LocalNotification FromJson(const nlohmann::json& item);
}

LocalNotificationService::LocalNotificationService(LocalNotificationSettings settings)
    : _settings(std::move(settings)) {}

// A file that cannot be loaded gives the defaults, and a key that is absent is meant to keep its
// own default, passed as the last argument. The sound folder is not read here.
LocalNotificationSettings LocalNotificationService::LoadSettings(const std::string& servicesFile) {
    LocalNotificationSettings s;
    const SettingsFile file = SettingsFile::Load(servicesFile, true);
    if (!file.IsLoaded()) return s;
    s.PermissionGranted = file.Bool("Notifications", "PermissionGranted", s.PermissionGranted);
    s.PermissionAnswerSeconds = static_cast<float>(
        file.Number("Notifications", "PermissionAnswerSeconds", s.PermissionAnswerSeconds));
    return s;
}

void LocalNotificationService::RequestPermission(int options, bool showPrePermissionDialog,
                                                 std::function<void(NotificationPermission)> done) {
    _journal.push_back("request permission options " + std::to_string(options) +
                       (showPrePermissionDialog ? " with pre-permission dialog" : ""));
    // One answer is held at a time, so a new request takes the place of a pending one. A negative
    // delay counts as 0 and is answered at the next Poll.
    _answer =
        Answer{Time::TimeSinceStart() + std::max(0.0f, _settings.PermissionAnswerSeconds), std::move(done)};
}

void LocalNotificationService::Schedule(const LocalNotification& notification) {
    LocalNotification n = notification;
    // Stamped here, replacing whatever time the caller put in.
    n.ScheduledAt = WallClock::UtcNow();
    _journal.push_back("schedule " + n.Identifier + " in " + std::to_string(n.FireAfterSeconds) + " s");
    if (!_settings.SoundFolder.empty() && !n.SoundName.empty()) {
        std::error_code ec;
        // The error-code overload returns false on a file system error instead of throwing. A
        // missing sound only logs a warning; the notification is scheduled all the same.
        if (!std::filesystem::exists(std::filesystem::path(_settings.SoundFolder) / n.SoundName, ec))
            Log::Warning("Notification sound " + n.SoundName + " is missing in " + _settings.SoundFolder);
    }
    auto all = ReadAll(KeyValueStore::Instance());
    // Identifiers stay unique: scheduling "daily" again replaces the stored "daily" and moves it
    // to the end of the list.
    std::erase_if(all, [&](const LocalNotification& o) { return o.Identifier == n.Identifier; });
    all.push_back(n);
    WriteAll(all);
}

void LocalNotificationService::CancelAllScheduled() {
    _journal.push_back("cancel all");
    // Avoids a write and a flush when nothing was ever stored. Cancelling otherwise stores an
    // empty array and keeps the key.
    if (!KeyValueStore::Instance().Has(STORE_KEY)) return;
    WriteAll({});
}

std::vector<LocalNotification> LocalNotificationService::Pending() const {
    return ReadPending(KeyValueStore::Instance(), WallClock::UtcNow());
}

void LocalNotificationService::Poll() {
    // The small tolerance keeps rounding in the summed times from delaying the answer by another
    // Poll.
    if (_answer && Time::TimeSinceStart() + 1e-9 >= _answer->Due) {
        // Moved out and cleared before the call, so `done` may request permission again without
        // its new answer being wiped.
        auto done = std::move(_answer->Done);
        _answer.reset();
        const auto status =
            _settings.PermissionGranted ? NotificationPermission::Authorized : NotificationPermission::Denied;
        _journal.push_back(std::string("permission ") + NotificationPermissionName(status));
        if (done) done(status);
    }
}

// Damage costs as little as possible: text that is not an array counts as no notifications, while
// one bad item is skipped and the rest are kept. Skipped items disappear from the store at the
// next Schedule, which writes back only what was read.
std::vector<LocalNotification> LocalNotificationService::ReadAll(const KeyValueStore& store) {
    std::vector<LocalNotification> all;
    const auto text = store.Get(STORE_KEY);
    if (!text) return all;
    nlohmann::json json;
    if (!BoundedJson::Parse(*text, json, "Stored notifications") || !json.is_array()) {
        Log::Warning(std::string("Stored notifications are unreadable; treated as none"));
        return all;
    }
    for (const auto& item : json) {
        if (!item.is_object()) continue;
        try {
            all.push_back(FromJson(item));
        } catch (const nlohmann::json::exception&) {
            Log::Warning("A stored notification is unreadable; skipped");
        }
    }
    return all;
}

namespace {
// An absent key takes its default, but a present key of the wrong type, such as "Repeats" holding
// a text, throws; ReadAll catches that for each item.
LocalNotification FromJson(const nlohmann::json& item) {
    LocalNotification n;
    n.Identifier = item.value("Identifier", "");
    n.Title = item.value("Title", "");
    n.Body = item.value("Body", "");
    n.SoundName = item.value("SoundName", "");
    n.FireAfterSeconds = item.value("FireAfterSeconds", std::int64_t{0});
    n.Repeats = item.value("Repeats", false);
    n.ScheduledAt = item.value("ScheduledAt", std::int64_t{0});
    return n;
}
}  // namespace

std::vector<LocalNotification> LocalNotificationService::ReadPending(const KeyValueStore& store,
                                                                     std::int64_t utcNow) {
    std::vector<LocalNotification> all = ReadAll(store);
    // A one-shot due at 1000 is already gone when `utcNow` is 1000; repeating ones stay whatever
    // their time. Only this copy is filtered, not the store.
    std::erase_if(all, [utcNow](const LocalNotification& n) { return !n.Repeats && n.FiresAt() <= utcNow; });
    // Stable, so notifications due at the same time keep their stored order.
    std::stable_sort(all.begin(), all.end(), [](const LocalNotification& a, const LocalNotification& b) {
        return a.FiresAt() < b.FiresAt();
    });
    return all;
}

// Replaces the whole stored list, so callers pass every notification that should remain. The key
// names must match those in FromJson.
void LocalNotificationService::WriteAll(const std::vector<LocalNotification>& all) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& n : all)
        out.push_back({{"Identifier", n.Identifier},
                       {"Title", n.Title},
                       {"Body", n.Body},
                       {"SoundName", n.SoundName},
                       {"FireAfterSeconds", n.FireAfterSeconds},
                       {"Repeats", n.Repeats},
                       {"ScheduledAt", n.ScheduledAt}});
    KeyValueStore& store = KeyValueStore::Instance();
    store.Set(STORE_KEY, out.dump());
    // The device keeps its schedule outside the app: it must be on disk before the app goes away.
    if (!store.Flush()) Log::Error("Saving the notification schedule failed; will retry");
}
