#include "platform/services/LocalAnalyticsService.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlText.h"
#include "platform/services/ServiceJournal.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

const char* DependencyStatusName(AnalyticsService::DependencyStatus status) {
    switch (status) {
        case AnalyticsService::DependencyStatus::Available:
            return "Available";
        case AnalyticsService::DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case AnalyticsService::DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case AnalyticsService::DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case AnalyticsService::DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {
void ValuesFromObject(const nlohmann::json& json, std::map<std::string, std::string>& out) {
    for (auto& [key, value] : json.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_boolean())
            out[key] = value.get<bool>() ? "true" : "false";
        else
            out[key] = value.dump();  // numbers, and nested tables (the difficulty table) as JSON text
    }
}
}  // namespace

LocalAnalyticsService::LocalAnalyticsService(LocalAnalyticsSettings settings)
    : _settings(std::move(settings)), _backoff(_settings.RetrySeconds, _settings.RetryCapSeconds) {}

// Request callbacks hold only a weak reference to this flag and test it before they touch `this`.
LocalAnalyticsService::~LocalAnalyticsService() {
    *_alive = false;
}

// Adds to `out` without clearing it, and does not unwrap a "values" member as ParseRemoteValues
// does: here that would become a single key holding JSON text.
bool LocalAnalyticsService::LoadRemoteValues(const std::string& path, std::map<std::string, std::string>& out,
                                             std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json json;
    std::string why;
    if (!BoundedJson::Parse(text.str(), json, path, &why) || !json.is_object()) {
        // An empty `why` is taken to mean that the text parsed but its top level is, for example,
        // an array.
        if (error) *error = path + (why.empty() ? std::string(" is not a JSON object") : ": " + why);
        return false;
    }
    ValuesFromObject(json, out);
    return true;
}

bool LocalAnalyticsService::ParseRemoteValues(const std::string& text,
                                              std::map<std::string, std::string>& out) {
    nlohmann::json json;
    if (!BoundedJson::Parse(text, json, "Remote configuration answer") || !json.is_object()) return false;
    if (auto values = json.find("values"); values != json.end()) {
        // A "values" member of another type rejects the whole answer; it is not taken as an
        // ordinary key.
        if (!values->is_object()) return false;
        // Filled aside and then moved, so `out` is replaced as a whole and keys from an earlier
        // answer do not linger.
        std::map<std::string, std::string> parsed;
        ValuesFromObject(*values, parsed);
        out = std::move(parsed);
        return true;
    }
    std::map<std::string, std::string> parsed;
    ValuesFromObject(json, parsed);
    out = std::move(parsed);
    return true;
}

// Keeps the order of the parameters; when a name occurs twice the later value wins.
std::string LocalAnalyticsService::ParametersJson(const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        if (!p.IsNumber)
            object[p.Name] = p.Text;
        else if (p.IsInteger)
            object[p.Name] = static_cast<std::int64_t>(p.Number);
        else
            object[p.Name] = p.Number;
    }
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw on it.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (_settings.ReadyAfterSeconds < 0.0f) return;  // the check never answers
    // Copied now, so changing the setting while the check is pending does not alter its answer.
    bool available = _settings.Available;
    _calls.After(_settings.ReadyAfterSeconds, [done, available] {
        done(available ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

void LocalAnalyticsService::RequestInstallationToken(bool, std::function<void(bool)> done) {
    _calls.After(0.1f, [done] { done(true); });
}

void LocalAnalyticsService::Fetch(std::function<void()> done) {
    // FetchSucceeds set to false also leads past the backend, so a failed fetch can be simulated
    // while one is configured.
    if (!_settings.BackendHost.empty() && _http && _settings.FetchSucceeds) {
        FetchFromBackend(std::move(done));
        return;
    }
    // A fetch slower than the timeout fails at the timeout.
    const float timeout = static_cast<float>(_timeoutMs) / 1000.0f;
    // With a timeout of 500 ms and FetchSeconds at 0.8, the fetch fails after 0.5 seconds; with
    // the default 60000 ms it succeeds after 0.8.
    const bool slow = _settings.FetchSeconds > timeout;
    const bool ok = _settings.FetchSucceeds && !slow;
    // Success is decided at the call, but RemoteValues is read when the delay ends. A failure
    // leaves the previous values and fetch time in place. `done` is called without a check, so it
    // must not be empty.
    _calls.After(slow ? timeout : _settings.FetchSeconds, [this, ok, done] {
        _lastFetchOk = ok;
        if (ok) {
            _fetched = _settings.RemoteValues;
            _lastFetchTime = WallClock::UtcNow();
        }
        done();
    });
}

void LocalAnalyticsService::FetchFromBackend(std::function<void()> done) {
    HttpRequest request;
    request.Url = UrlText::Join(_settings.BackendHost, CONFIG_PATH);
    request.ConnectTimeoutMs = _timeoutMs;
    request.TimeoutMs = _timeoutMs;
    // The client is shared and can outlive this service, so the callback needs the token before it
    // may use `this`.
    std::weak_ptr<bool> alive = _alive;
    _http->Send(request, [this, alive, done](const HttpResponse& response) {
        auto token = alive.lock();
        if (!token || !*token) return;
        std::map<std::string, std::string> values;
        // Only status 200 with a readable body counts; a 204 is a failure like any other.
        const bool ok = response.Status == 200 && ParseRemoteValues(response.Body, values);
        if (!ok)
            Log::Warning(
                "Remote configuration fetch failed: " +
                (response.Answered() ? "status " + std::to_string(response.Status) : response.Error));
        _lastFetchOk = ok;
        if (ok) {
            _fetched = std::move(values);
            _lastFetchTime = WallClock::UtcNow();
        }
        // Runs after failures too; the caller learns the outcome from LastFetchSucceeded, which is
        // already up to date here.
        done();
    });
}

void LocalAnalyticsService::Activate(std::function<void()> done) {
    _calls.After(0.05f, [this, done] {
        // Replaces the active set instead of merging: a key absent from the latest fetch falls
        // back to its default. `_fetched` is read when the delay ends, so a fetch that finishes in
        // between is activated as well.
        _active = _fetched;
        done();
    });
}

// Fetched values that are not yet activated stay invisible here; a key found in neither map gives
// nullopt.
std::optional<std::string> LocalAnalyticsService::GetValue(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return it->second;
    if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
    return std::nullopt;
}

// Default keys come first, then those known only from the active values, so a key present in both
// is listed once.
std::vector<std::string> LocalAnalyticsService::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : _defaults) keys.push_back(k);
    for (auto& [k, v] : _active)
        if (!_defaults.count(k)) keys.push_back(k);
    return keys;
}

void LocalAnalyticsService::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
    _events.push_back({name, parameters});
    Record("event", name, ParametersJson(parameters));
}

void LocalAnalyticsService::CrashLog(const std::string& line) {
    _crash.push_back(line);
    // The line itself travels as the name, which is why the parameters are an empty object.
    Record("crash", line, "{}");
}

void LocalAnalyticsService::Record(const std::string& kind, const std::string& name,
                                   const std::string& parametersJson) {
    if (_journal) _journal->Write("analytics", kind, name, parametersJson);
    if (_settings.BackendHost.empty()) return;
    // The backend's form: {"time", "name", "params"} per event; a crash line travels as the event
    // "crash_log" with the line as its parameter, so it never counts as an event of its own name.
    nlohmann::ordered_json entry;
    entry["time"] = WallClock::UtcNow();
    entry["kind"] = kind;
    if (kind == "crash") {
        entry["name"] = "crash_log";
        entry["params"] = {{"line", name}};
    } else {
        entry["name"] = name;
        // Parsed back so the parameters nest as an object and not as a quoted string. Exceptions
        // are off: unreadable text yields a discarded value, which the next line turns into an
        // empty object.
        auto params = nlohmann::ordered_json::parse(parametersJson, nullptr, false);
        entry["params"] = params.is_object() ? params : nlohmann::ordered_json::object();
    }
    _waiting.push_back(entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // While the backend cannot be reached the oldest entries give way (never the batch in flight).
    while (_waiting.size() > std::max(_settings.MaxWaiting, _inFlight + 1))
        _waiting.erase(_waiting.begin() + static_cast<std::ptrdiff_t>(_inFlight));
}

void LocalAnalyticsService::SendBatch() {
    const std::size_t count =
        std::min(_settings.BatchSize == 0 ? std::size_t{1} : _settings.BatchSize, _waiting.size());
    std::string body = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) body += ",";
        body += _waiting[i];
    }
    body += "]";
    HttpRequest request;
    request.Method = HttpRequest::Verb::Post;
    request.Url = UrlText::Join(_settings.BackendHost, ANALYTICS_PATH);
    request.Headers.push_back({"Content-Type", "application/json; charset=UTF-8"});
    if (!_batchHeader.first.empty()) request.Headers.push_back(_batchHeader);
    request.Body = std::move(body);
    _inFlight = count;
    _lastBatch = Time::TimeSinceStart();
    ++_batchesTried;
    _backoff.Configure(_settings.RetrySeconds, _settings.RetryCapSeconds);
    std::weak_ptr<bool> alive = _alive;
    _http->Send(request, [this, alive](const HttpResponse& response) {
        auto token = alive.lock();
        if (!token || !*token) return;
        const std::size_t sent = std::min(_inFlight, _waiting.size());
        _inFlight = 0;
        const long status = response.Status;
        // A refusal of the batch itself would be refused again: it goes. Anything else (no answer,
        // the backend busy or failing) keeps the entries for the next batch.
        const bool refused = status >= 400 && status < 500 && status != 408 && status != 429;
        if ((status >= 200 && status < 300) || refused) {
            _backoff.Succeeded();
            _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(sent));
            if (refused)
                Log::Warning("Analytics batch refused by the backend (" + std::to_string(status) +
                             "): " + response.Body.substr(0, 200));
            else
                ++_batchesSent;
        } else {
            // Not taken: the next try waits, longer after each failure in a row.
            _backoff.Failed(Time::TimeSinceStart());
        }
    });
}

void LocalAnalyticsService::Poll() {
    _calls.Poll();
    if (_settings.BackendHost.empty() || !_http || _inFlight > 0 || _waiting.empty()) return;
    if (!_backoff.IsDue(Time::TimeSinceStart())) return;
    const bool full = _waiting.size() >= _settings.BatchSize;
    const bool due = Time::TimeSinceStart() - _lastBatch >= static_cast<double>(_settings.BatchSeconds);
    if (full || due) SendBatch();
}
