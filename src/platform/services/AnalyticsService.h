#pragma once
// The analytics service with remote configuration, crash log and installation tokens, as the
// game reaches it. Answers arrive through callbacks on the main thread, during `Poll`.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct AnalyticsParameter {
    std::string Name;
    std::string Text;     // used when IsNumber is false
    double Number = 0.0;  // used when IsNumber is true
    bool IsNumber = false;
    bool IsInteger = false;
};

class AnalyticsService {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailableOther
    };

    virtual ~AnalyticsService() = default;

    /// Checks (and where it can, fixes) what the service needs; answers once.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void RequestInstallationToken(bool forceRefresh, std::function<void(bool ok)> done) = 0;

    virtual void SetFetchTimeoutMs(int ms) = 0;
    virtual void SetMinimumFetchIntervalMs(int ms) = 0;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    /// Fetches remote values (cache expiry zero: always fetch); answers with whether the fetch
    /// itself finished (a failure still answers).
    virtual void Fetch(std::function<void()> done) = 0;
    virtual bool LastFetchSucceeded() const = 0;
    virtual std::int64_t LastFetchTime() const = 0;
    virtual void Activate(std::function<void()> done) = 0;
    /// The value now in force for `key` (activated remote value, else the default), as text.
    virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
    virtual std::vector<std::string> Keys() const = 0;

    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void CrashLog(const std::string& line) = 0;

    /// Delivers whatever answers are due; the owner calls it every frame.
    virtual void Poll() = 0;
};

const char* DependencyStatusName(AnalyticsService::DependencyStatus status);
