#pragma once
// The install-attribution SDK as the game reaches it: started once with the app token, then told
// about events (by token), purchases and ad revenue.

#include <string>

struct AttributionEvent {
    std::string Token;
    bool HasRevenue = false;
    double Revenue = 0.0;
    std::string Currency;
    std::string TransactionId;
};

struct AttributionAdRevenue {
    std::string Source;
    double Revenue = 0.0;
    std::string Currency;
    std::string Network;
    std::string AdUnit;
    std::string Placement;
};

class AttributionService {
public:
    enum class Environment { Sandbox, Production };
    enum class LogLevel { Verbose, Info, Warn, Error, Suppress };

    virtual ~AttributionService() = default;

    /// `allowSuppress` lets the most silent level silence the SDK entirely.
    virtual void Start(const std::string& appToken, Environment environment, LogLevel logLevel,
                       bool allowSuppress) = 0;
    virtual bool IsStarted() const = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
};
