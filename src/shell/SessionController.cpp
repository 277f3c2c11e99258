#include "shell/SessionController.h"

#include <string>

#include "economy/UserController.h"
#include "platform/time/WallClock.h"
#include "services/AnalyticsController.h"

std::string SessionController::RetentionEventName(std::int64_t nowUtc, std::int64_t registerTime) {
    // Appended rather than concatenated: GCC 12 misreports "D" + text in release builds.
    std::string name = "D";
    // Integer division drops the part day: 86399 seconds after registration give "D0" and 90000
    // give "D1".
    name += std::to_string((nowUtc - registerTime) / 86400);
    return name;
}

void SessionController::Init() {
    _initialised = true;
    StartRoutine(PLAY_TIME_INTERVAL, [this] {
        if (Analytics) Analytics->SendCustomEvent("playTime30secs");
        return PLAY_TIME_INTERVAL;
    });
    SendRetentionEvent();
}

void SessionController::OnApplicationFocus(bool hasFocus) {
    // Focus gained before Init has run sends nothing.
    if (hasFocus && _initialised) SendRetentionEvent();
}

void SessionController::SendRetentionEvent() {
    if (!Analytics || !User) return;
    Analytics->SendCustomEvent(RetentionEventName(WallClock::UtcNow(), User->GetCurrentUser().RegisterTime));
}
