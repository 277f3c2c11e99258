#pragma once
// The local-notification stand-in: scheduled notifications are kept in the key-value store under
// "local_notifications" (flushed at once, as a device keeps them outside the app), fire when
// their time has come, and are listed by velmora-tool. The permission answer comes from its
// settings after a short delay. Every request is journaled.

#include <optional>

#include "platform/services/NotificationService.h"

class KeyValueStore;

struct LocalNotificationSettings {
    bool PermissionGranted = true;
    float PermissionAnswerSeconds = 0.3f;
    /// Where sound files are looked up ("" : not checked).
    std::string SoundFolder;
};

class LocalNotificationService : public NotificationService {
public:
    static constexpr const char* STORE_KEY = "local_notifications";

    explicit LocalNotificationService(LocalNotificationSettings settings = {});
    /// Reads the "Notifications" section of a settings file; bad values keep their defaults.
    static LocalNotificationSettings LoadSettings(const std::string& servicesFile);

    void RequestPermission(int options, bool showPrePermissionDialog,
                           std::function<void(NotificationPermission)> done) override;
    void Schedule(const LocalNotification& notification) override;
    void CancelAllScheduled() override;
    std::vector<LocalNotification> Pending() const override;
    void Poll() override;

    /// The notifications kept in `store` that have not fired by `utcNow`, soonest first; a
    /// garbled record reads as none.
    static std::vector<LocalNotification> ReadPending(const KeyValueStore& store, std::int64_t utcNow);

    const std::vector<std::string>& Journal() const { return _journal; }
    LocalNotificationSettings& Settings() { return _settings; }

private:
    static std::vector<LocalNotification> ReadAll(const KeyValueStore& store);
    void WriteAll(const std::vector<LocalNotification>& all);

    LocalNotificationSettings _settings;
    std::vector<std::string> _journal;
    struct Answer {
        double Due;
        std::function<void(NotificationPermission)> Done;
    };
    std::optional<Answer> _answer;
};
