#pragma once
// The current values of a remote configuration service, as the game reads them: a key list and typed
// reads. The analytics service (or a stand-in) implements it; the tuning controller applies from it.

#include <map>
#include <string>
#include <variant>
#include <vector>

/// A boxed configuration value: single-precision real, switch or text.
using RemoteConfigValue = std::variant<float, bool, std::string>;
/// Key to default value, as handed to the service.
using RemoteConfigDefaults = std::map<std::string, RemoteConfigValue>;

class RemoteConfigSource {
public:
    virtual ~RemoteConfigSource() = default;

    /// False while the service cannot answer at all.
    virtual bool IsAvailable() const = 0;
    /// Every key the service has a value for.
    virtual std::vector<std::string> GetKeys() const = 0;
    /// Typed reads; false (and `out` untouched) when the key is absent or its value is not of that type.
    virtual bool TryGetReal(const std::string& key, double& out) const = 0;
    virtual bool TryGetBool(const std::string& key, bool& out) const = 0;
    virtual bool TryGetString(const std::string& key, std::string& out) const = 0;
};
