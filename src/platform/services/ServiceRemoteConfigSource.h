#pragma once
// Reads an analytics service's configuration values (kept as text) as typed values.

#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfigSource.h"

class ServiceRemoteConfigSource : public RemoteConfigSource {
public:
    explicit ServiceRemoteConfigSource(const AnalyticsService& service) : _service(service) {}

    bool IsAvailable() const override { return true; }
    std::vector<std::string> GetKeys() const override { return _service.Keys(); }
    bool TryGetReal(const std::string& key, double& out) const override;
    bool TryGetBool(const std::string& key, bool& out) const override;
    bool TryGetString(const std::string& key, std::string& out) const override;

    /// Text form of defaults, as the service keeps them.
    static std::map<std::string, std::string> ToText(const RemoteConfigDefaults& defaults);

private:
    const AnalyticsService& _service;
};
