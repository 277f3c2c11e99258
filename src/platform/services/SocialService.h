#pragma once
// The social SDK as the game reaches it: initialised (which takes time and may fail), then told
// about app activations and app events. Answers arrive on the main thread during `Poll`.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsService.h"

class SocialService {
public:
    virtual ~SocialService() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts initialising; `done` answers once with whether it worked.
    virtual void Init(std::function<void(bool ok)> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void Poll() = 0;
};
