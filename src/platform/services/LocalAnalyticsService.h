#pragma once
// The analytics stand-in used on desktop: it behaves like the real service (its dependency check
// and fetch take time, can fail or never answer), records every event and crash-log line in the
// service journal, and with a backend set fetches remote values from the backend's "/config" and
// sends the recorded entries to its "/analytics" in batches. Without a backend the remote values
// come from a file.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "platform/net/RetryBackoff.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/DelayedCalls.h"

class HttpClient;
class ServiceJournal;

struct LocalAnalyticsSettings {
    /// Seconds until the dependency check answers; negative: it never answers.
    float ReadyAfterSeconds = 0.5f;
    bool Available = true;
    /// Seconds a fetch takes without a backend (with one, the network decides).
    float FetchSeconds = 0.8f;
    bool FetchSucceeds = true;
    /// Remote values served by a successful fetch without a backend (key to text).
    std::map<std::string, std::string> RemoteValues;
    /// The backend ("http://host:port"); empty: no backend.
    std::string BackendHost;
    /// A batch goes when this many entries wait, or this many seconds after the last one went.
    std::size_t BatchSize = 50;
    float BatchSeconds = 10.0f;
    /// Entries kept for the backend while it cannot be reached; the oldest go first.
    std::size_t MaxWaiting = 2000;
    /// After a batch the backend did not take: the longest wait before the next try, doubling with
    /// each failure in a row up to the cap (RetryBackoff).
    float RetrySeconds = 2.0f;
    float RetryCapSeconds = 300.0f;
};

class LocalAnalyticsService : public AnalyticsService {
public:
    static constexpr const char* CONFIG_PATH = "/config";
    static constexpr const char* ANALYTICS_PATH = "/analytics";

    explicit LocalAnalyticsService(LocalAnalyticsSettings settings = {});
    ~LocalAnalyticsService() override;

    /// Reads remote values from a JSON object file (key to string, number or bool).
    static bool LoadRemoteValues(const std::string& path, std::map<std::string, std::string>& out,
                                 std::string* error);
    /// Remote values from a JSON text: an object of key to value, or an object whose "values"
    /// member is one. False (and `out` untouched) for anything else.
    static bool ParseRemoteValues(const std::string& text, std::map<std::string, std::string>& out);

    /// Where events and crash lines are recorded (shared with the other stand-ins).
    void SetJournal(std::shared_ptr<ServiceJournal> journal) { _journal = std::move(journal); }
    /// The client used to reach the backend; its owner polls it.
    void SetHttpClient(std::shared_ptr<HttpClient> client) { _http = std::move(client); }
    /// A header every batch carries (the game names its install in one, so the backend can limit each
    /// install on its own); an empty name sends none.
    void SetBatchHeader(std::string name, std::string value) {
        _batchHeader = {std::move(name), std::move(value)};
    }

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
    /// Entries recorded and not yet accepted by the backend.
    std::size_t WaitingForBackend() const { return _waiting.size(); }
    /// Batches the backend accepted.
    int BatchesSent() const { return _batchesSent; }
    /// Batches sent, whatever came of them.
    int BatchesTried() const { return _batchesTried; }

    /// The parameters as a JSON object text, numbers as numbers.
    static std::string ParametersJson(const std::vector<AnalyticsParameter>& parameters);

private:
    void Record(const std::string& kind, const std::string& name, const std::string& parametersJson);
    void FetchFromBackend(std::function<void()> done);
    void SendBatch();

    LocalAnalyticsSettings _settings;
    DelayedCalls _calls;
    std::shared_ptr<ServiceJournal> _journal;
    std::shared_ptr<HttpClient> _http;
    std::pair<std::string, std::string> _batchHeader;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _fetched;
    std::map<std::string, std::string> _active;
    std::vector<SentEvent> _events;
    std::vector<std::string> _crash;
    bool _lastFetchOk = false;
    std::int64_t _lastFetchTime = 0;
    int _timeoutMs = 60000;
    int _minIntervalMs = 0;

    /// Journal lines (JSON objects) waiting for the backend, oldest first.
    std::deque<std::string> _waiting;
    std::size_t _inFlight = 0;  ///< entries of the batch on its way
    double _lastBatch = 0.0;
    int _batchesSent = 0;
    int _batchesTried = 0;
    RetryBackoff _backoff;
    /// Shared with request callbacks, so an answer after destruction is dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
