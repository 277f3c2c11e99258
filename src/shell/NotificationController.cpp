#include "shell/NotificationController.h"
#include "platform/text/Texts.h"

#include <filesystem>

#include "platform/audio/WavFile.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/log/Log.h"
#include "services/AppLinks.h"
#include "services/GameAudioClips.h"

void NotificationController::Start() {
    // A launch is a return to the foreground too: what an earlier run left scheduled goes.
    CancelAll();
}

void NotificationController::Update() {
    if (_service) _service->Poll();
    // Development key: ask for permission and schedule the four reminders, to try the clean-up.
    if (Input::GetKeyDown(Key::N)) {
        RegisterNotification();
        SetOneDayNotification();
        SetOfflineEarningNotification();
        SetOneWeekNotification();
        SetOneMonthNotification();
    }
}

void NotificationController::OnApplicationFocus(bool hasFocus) {
    // Only gaining focus cancels. Losing it leaves the reminders in place, so those set during a
    // run can still fire while the app is in the background.
    if (hasFocus) CancelAll();
}

void NotificationController::CancelAll() {
    if (_service) _service->CancelAllScheduled();
}

void NotificationController::RegisterNotification() {
    // Without a service the flag stays false, so a later call can still ask once one is set.
    if (_registerCompleted || !_service) return;
    // Set before the request goes out, so a second call returns at once even while the answer is
    // pending or after a refusal.
    _registerCompleted = true;
    // The callback captures nothing, so it stays valid if the answer comes after this controller
    // is gone.
    _service->RequestPermission(PERMISSION_OPTIONS, true, [](NotificationPermission status) {
        Log::Info(std::string("Notification access status: ") + NotificationPermissionName(status));
    });
}

void NotificationController::SetOneDayNotification() {
    Schedule(CreateNotification(Day1NotificationKey, ONE_DAY_SECONDS));
}

void NotificationController::SetOfflineEarningNotification() {
    Schedule(CreateOfflineEarningNotification(OfflineNotificationKey, OFFLINE_SECONDS));
}

void NotificationController::SetOneWeekNotification() {
    Schedule(Create7DayNotification(Day7NotificationKey, ONE_WEEK_SECONDS));
}

void NotificationController::SetOneMonthNotification() {
    // Shares the one-day title and body; just the key and the delay differ, here 30 x 86,400 =
    // 2,592,000 seconds.
    Schedule(CreateNotification(Day30NotificationKey, ONE_MONTH_SECONDS));
}

LocalNotification NotificationController::CreateNotification(const char* id, std::int64_t seconds) const {
    return Build(id, AppLinks::Current().NotificationTitleA, Texts::Get("notification.day.body"), seconds);
}

LocalNotification NotificationController::CreateOfflineEarningNotification(const char* id,
                                                                           std::int64_t seconds) const {
    return Build(id, AppLinks::Current().NotificationTitleB, Texts::Get("notification.offline.body"),
                 seconds);
}

LocalNotification NotificationController::Create7DayNotification(const char* id, std::int64_t seconds) const {
    return Build(id, AppLinks::Current().NotificationTitleB, Texts::Get("notification.week.body"), seconds);
}

LocalNotification NotificationController::Build(const char* id, const std::string& title,
                                                const std::string& body, std::int64_t seconds) const {
    LocalNotification n;
    n.Identifier = id;
    n.Title = title;
    n.Body = body;
    n.SoundName = NOTIFICATION_SOUND;
    n.FireAfterSeconds = seconds;
    n.Repeats = false;
    return n;
}

void NotificationController::Schedule(const LocalNotification& notification) {
    if (_service) _service->Schedule(notification);
}

bool NotificationController::WriteNotificationSound(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = fs::path(folder) / NOTIFICATION_SOUND;
    // The error_code form returns false on failure instead of throwing, so a failed check goes on
    // to the write. A file already there is kept whatever it contains.
    if (fs::exists(path, ec)) return true;
    std::string error;
    if (WavFile::Write(GameAudioClips::Get().Notification, path.string(), &error)) return true;
    Log::Warning("Notification sound not written: " + error);
    return false;
}
