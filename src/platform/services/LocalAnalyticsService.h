#pragma once
// The analytics stand-in used on desktop: it behaves like the real service (its dependency check
// and fetch take time, can fail or never answer, remote values come from a file) and records
// every event and crash-log line so that flows can be played and tested.

#include <memory>

#include "platform/services/AnalyticsService.h"

struct LocalAnalyticsSettings {
    /// Seconds until the dependency check answers; negative: it never answers.
    float ReadyAfterSeconds = 0.5f;
    bool Available = true;
    float FetchSeconds = 0.8f;
    bool FetchSucceeds = true;
    /// Remote values served by a successful fetch (key to text).
    std::map<std::string, std::string> RemoteValues;
};

class LocalAnalyticsService : public AnalyticsService {
public:
    explicit LocalAnalyticsService(LocalAnalyticsSettings settings = {});

    /// Reads remote values from a JSON object file (key to string, number or bool).
    static bool LoadRemoteValues(const std::string& path, std::map<std::string, std::string>& out,
                                 std::string* error);

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void RequestInstallationToken(bool forceRefresh, std::function<void(bool ok)> done) override;
    void SetFetchTimeoutMs(int ms) override { _timeoutMs = ms; }
    void SetMinimumFetchIntervalMs(int ms) override { _minIntervalMs = ms; }
    void SetDefaults(const std::map<std::string, std::string>& defaults) override { _defaults = defaults; }
    void Fetch(std::function<void()> done) override;
    bool LastFetchSucceeded() const override { return _lastFetchOk; }
    std::int64_t LastFetchTime() const override { return _lastFetchTime; }
    void Activate(std::function<void()> done) override;
    std::optional<std::string> GetValue(const std::string& key) const override;
    std::vector<std::string> Keys() const override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void CrashLog(const std::string& line) override;
    void Poll() override;

    struct SentEvent {
        std::string Name;
        std::vector<AnalyticsParameter> Parameters;
    };
    const std::vector<SentEvent>& Events() const { return _events; }
    const std::vector<std::string>& CrashLines() const { return _crash; }
    LocalAnalyticsSettings& Settings() { return _settings; }
    int FetchTimeoutMs() const { return _timeoutMs; }

private:
    struct Pending {
        double Due;
        std::function<void()> Run;
    };
    void Later(float seconds, std::function<void()> run);

    LocalAnalyticsSettings _settings;
    std::vector<Pending> _pending;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _fetched;
    std::map<std::string, std::string> _active;
    std::vector<SentEvent> _events;
    std::vector<std::string> _crash;
    bool _lastFetchOk = false;
    std::int64_t _lastFetchTime = 0;
    int _timeoutMs = 60000;
    int _minIntervalMs = 0;
};
