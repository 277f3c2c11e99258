/*
 * Keeps one yes-or-no state up to date by sending a small request, waiting for its answer and
 * scheduling the next from `Update`. `_probing` allows one request at a time, and the `_alive`
 * token ties each answer to the run that asked.
 */
#include "platform/net/ReachabilityNotifier.h"

#include <memory>

#include "platform/net/HttpClient.h"
#include "platform/time/Time.h"

ReachabilityNotifier::ReachabilityNotifier(HttpClient& client, ReachabilitySettings settings)
    : _client(client), _settings(std::move(settings)) {}

ReachabilityNotifier::~ReachabilityNotifier() {
    Stop();
}

void ReachabilityNotifier::Start() {
    if (_running) return;
    _running = true;
    // A fresh token per run keeps an answer from before a restart from clearing `_probing` or
    // changing the state of the new run.
    _alive = std::make_shared<bool>(true);
    if (_settings.ForcedOffline || _settings.ProbeUrl.empty()) {
        Set(false);
        return;
    }
    Probe();
}

void ReachabilityNotifier::Stop() {
    // The last known state is kept and no change is announced.
    _running = false;
    _probing = false;
    if (_alive) *_alive = false;
    _alive.reset();
}

void ReachabilityNotifier::Update() {
    if (!_running || _probing || _settings.ForcedOffline || _settings.ProbeUrl.empty()) return;
    if (Time::TimeSinceStart() >= _nextProbe) Probe();
}

void ReachabilityNotifier::Probe() {
    _probing = true;
    HttpRequest request;
    request.Url = _settings.ProbeUrl;
    request.ConnectTimeoutMs = _settings.TimeoutMs;
    request.TimeoutMs = _settings.TimeoutMs;
    std::weak_ptr<bool> alive = _alive;
    _client.Send(request, [this, alive](const HttpResponse& response) {
        auto token = alive.lock();
        if (!token || !*token) return;
        _probing = false;
        // The interval counts from the answer: one that arrives at 12 s with a 30 s interval
        // allows the next probe at 42 s.
        _nextProbe = Time::TimeSinceStart() + static_cast<double>(_settings.IntervalSeconds);
        // Any complete answer, whatever its status, shows the backend can be reached.
        Set(response.Answered());
    });
}

void ReachabilityNotifier::Set(bool reachable) {
    // The state begins as false, so a first failed probe raises nothing.
    if (reachable == _reachable) return;
    _reachable = reachable;
    Changed.Raise(reachable);
}
