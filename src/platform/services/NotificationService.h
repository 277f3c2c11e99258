#pragma once
// The local-notification part of the native-services kit: permission, scheduling one-shot
// notifications after a time interval, and cancelling them. Answers arrive during `Poll`.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LocalNotification {
    std::string Identifier;
    std::string Title;
    std::string Body;
    /// The sound file the platform plays with it.
    std::string SoundName;
    /// Seconds from scheduling until it fires.
    std::int64_t FireAfterSeconds = 0;
    bool Repeats = false;
    /// UTC seconds when it was scheduled (the kit sets it).
    std::int64_t ScheduledAt = 0;

    std::int64_t FiresAt() const { return ScheduledAt + FireAfterSeconds; }
};

enum class NotificationPermission { NotDetermined, Denied, Authorized };
const char* NotificationPermissionName(NotificationPermission permission);

class NotificationService {
public:
    /// Option flags of a permission request.
    static constexpr int OPTION_BADGE = 1;
    static constexpr int OPTION_SOUND = 2;
    static constexpr int OPTION_ALERT = 4;

    virtual ~NotificationService() = default;
    virtual void RequestPermission(int options, bool showPrePermissionDialog,
                                   std::function<void(NotificationPermission)> done) = 0;
    /// Schedules `notification`; one with the same identifier is replaced.
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAllScheduled() = 0;
    /// Scheduled and not yet fired.
    virtual std::vector<LocalNotification> Pending() const = 0;
    virtual void Poll() = 0;
};
