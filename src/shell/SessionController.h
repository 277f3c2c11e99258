#pragma once
// Session-time and retention signals: "playTime30secs" every 30 seconds of app time, and "D"
// plus the days since registration at start-up and on every return to the app.

#include "platform/core/Component.h"

class AnalyticsController;
class UserController;

class SessionController : public Component {
public:
    static constexpr float PLAY_TIME_INTERVAL = 30.0f;

    SessionController(UserController& user, AnalyticsController& analytics)
        : User(&user), Analytics(&analytics) {}

    void Init();
    void OnApplicationFocus(bool hasFocus) override;
    /// "D0" during the first 24 hours after registration, "D1" the next, and so on.
    static std::string RetentionEventName(std::int64_t nowUtc, std::int64_t registerTime);

    UserController* User = nullptr;
    AnalyticsController* Analytics = nullptr;

private:
    void SendRetentionEvent();
    bool _initialised = false;
};
