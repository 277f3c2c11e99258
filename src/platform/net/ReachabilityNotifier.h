#pragma once
// Network reachability as the game sees it: online while the backend answers a cheap request,
// offline otherwise (and always offline with no backend or when forced). It asks again every
// interval of engine time and announces each change.

#include <memory>
#include <string>

#include "platform/core/Event.h"

class HttpClient;

struct ReachabilitySettings {
    /// The address asked; empty: there is nothing to reach, the notifier stays offline.
    std::string ProbeUrl;
    /// Seconds of engine time between two probes.
    float IntervalSeconds = 30.0f;
    /// Milliseconds a probe may take.
    int TimeoutMs = 5000;
    /// Reports offline and never probes.
    bool ForcedOffline = false;
};

class ReachabilityNotifier {
public:
    /// Raised with the new state whenever it changes.
    Event<bool> Changed;

    ReachabilityNotifier(HttpClient& client, ReachabilitySettings settings);
    ~ReachabilityNotifier();
    ReachabilityNotifier(const ReachabilityNotifier&) = delete;
    ReachabilityNotifier& operator=(const ReachabilityNotifier&) = delete;

    /// Sends the first probe; later probes follow from `Update`.
    void Start();
    /// No more probes; an answer still in flight is ignored.
    void Stop();
    /// Called every frame by the owner.
    void Update();

    bool IsReachable() const { return _reachable; }
    bool IsRunning() const { return _running; }
    const ReachabilitySettings& Settings() const { return _settings; }

private:
    void Probe();
    void Set(bool reachable);

    HttpClient& _client;
    ReachabilitySettings _settings;
    bool _reachable = false;
    bool _running = false;
    bool _probing = false;
    double _nextProbe = 0.0;
    /// Shared with the probe's callback, so an answer after `Stop` or destruction is dropped.
    std::shared_ptr<bool> _alive;
};
