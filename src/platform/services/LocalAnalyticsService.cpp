#include "platform/services/LocalAnalyticsService.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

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

LocalAnalyticsService::LocalAnalyticsService(LocalAnalyticsSettings settings)
    : _settings(std::move(settings)) {}

bool LocalAnalyticsService::LoadRemoteValues(const std::string& path, std::map<std::string, std::string>& out,
                                             std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (error) *error = path + " is not a JSON object";
        return false;
    }
    for (auto& [key, value] : json.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_boolean())
            out[key] = value.get<bool>() ? "true" : "false";
        else
            out[key] = value.dump();  // numbers as their text; nested tables (the difficulty table) as JSON
    }
    return true;
}

void LocalAnalyticsService::Later(float seconds, std::function<void()> run) {
    _pending.push_back({Time::TimeSinceStart() + std::max(0.0f, seconds), std::move(run)});
}

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (_settings.ReadyAfterSeconds < 0.0f) return;  // the check never answers
    bool available = _settings.Available;
    Later(_settings.ReadyAfterSeconds, [done, available] {
        done(available ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

void LocalAnalyticsService::RequestInstallationToken(bool, std::function<void(bool)> done) {
    Later(0.1f, [done] { done(true); });
}

void LocalAnalyticsService::Fetch(std::function<void()> done) {
    // A fetch slower than the timeout fails at the timeout.
    const float timeout = static_cast<float>(_timeoutMs) / 1000.0f;
    const bool slow = _settings.FetchSeconds > timeout;
    const bool ok = _settings.FetchSucceeds && !slow;
    Later(slow ? timeout : _settings.FetchSeconds, [this, ok, done] {
        _lastFetchOk = ok;
        if (ok) {
            _fetched = _settings.RemoteValues;
            _lastFetchTime = Time::UtcNow();
        }
        done();
    });
}

void LocalAnalyticsService::Activate(std::function<void()> done) {
    Later(0.05f, [this, done] {
        _active = _fetched;
        done();
    });
}

std::optional<std::string> LocalAnalyticsService::GetValue(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return it->second;
    if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
    return std::nullopt;
}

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
}

void LocalAnalyticsService::CrashLog(const std::string& line) {
    _crash.push_back(line);
}

void LocalAnalyticsService::Poll() {
    const double now = Time::TimeSinceStart() + 1e-9;
    // Answers may queue further answers; those wait for the next poll.
    std::vector<Pending> due;
    auto it = std::stable_partition(_pending.begin(), _pending.end(),
                                    [now](const Pending& p) { return p.Due > now; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(_pending.end()));
    _pending.erase(it, _pending.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
    for (auto& p : due) p.Run();
}
