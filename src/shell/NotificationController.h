#pragma once
// Local notifications through the native-services kit. Its one active behaviour is clean-up:
// whenever the app comes to the foreground, every notification still scheduled is cancelled.
// It also asks for permission (once per app run) and offers the four reminders.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/NotificationService.h"

class NotificationController : public Component {
public:
    static constexpr const char* Min1NotificationKey = "Min1NotificationId";
    static constexpr const char* Day1NotificationKey = "Day1NotificationId";
    static constexpr const char* OfflineNotificationKey = "OfflineNotificationId";
    static constexpr const char* Day7NotificationKey = "Day7NotificationId";
    static constexpr const char* Day30NotificationKey = "Day30NotificationId";
    static constexpr const char* NOTIFICATION_SOUND = "notification.wav";
    static constexpr std::int64_t ONE_DAY_SECONDS = 86'400;
    static constexpr std::int64_t OFFLINE_SECONDS = 14'400;
    static constexpr std::int64_t ONE_WEEK_SECONDS = 604'800;
    static constexpr std::int64_t ONE_MONTH_SECONDS = 2'592'000;
    static constexpr int PERMISSION_OPTIONS = NotificationService::OPTION_ALERT |
                                              NotificationService::OPTION_SOUND |
                                              NotificationService::OPTION_BADGE;

    /// The kit; set by the registry before the controller's first frame.
    void SetService(std::shared_ptr<NotificationService> service) { _service = std::move(service); }
    NotificationService* Service() const { return _service.get(); }

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    /// Asks for permission (alert, sound, badge) once per app run.
    void RegisterNotification();
    void SetOneDayNotification();
    void SetOfflineEarningNotification();
    void SetOneWeekNotification();
    void SetOneMonthNotification();
    bool IsRegisterCompleted() const { return _registerCompleted; }

    /// Writes the synthesised notification chime as `folder`/notification.wav unless it is
    /// there; false (logged) when it cannot be written.
    static bool WriteNotificationSound(const std::string& folder);

private:
    LocalNotification CreateNotification(const char* id, std::int64_t seconds) const;
    LocalNotification CreateOfflineEarningNotification(const char* id, std::int64_t seconds) const;
    LocalNotification Create7DayNotification(const char* id, std::int64_t seconds) const;
    LocalNotification Build(const char* id, const std::string& title, const std::string& body,
                            std::int64_t seconds) const;
    void Schedule(const LocalNotification& notification);
    void CancelAll();

    std::shared_ptr<NotificationService> _service;
    bool _registerCompleted = false;
};
