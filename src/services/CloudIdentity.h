#pragma once
// Who this install is to the backend, without an account: a random install id and secret made on
// the first start, and the recovery code its save is kept under (its own, or one it restored from).
// Kept in the store under "cloud_identity"; the secret is never logged or shown, and the id only
// shortened.

#include <optional>
#include <string>

class KeyValueStore;

class CloudIdentity {
public:
    static constexpr const char* KEY = "cloud_identity";

    /// The identity in `store`, or a new one stored there (and flushed) when there is none or the
    /// stored one is unreadable. Nullopt only when the system's random generator fails.
    static std::optional<CloudIdentity> LoadOrCreate(KeyValueStore& store);
    /// The identity in `store`, if a readable one is there.
    static std::optional<CloudIdentity> Load(const KeyValueStore& store);

    const std::string& InstallId() const { return _installId; }
    const std::string& Secret() const { return _secret; }
    const std::string& Code() const { return _code; }
    /// The last server version this install's profile is based on (0: none yet).
    int BaseVersion() const { return _baseVersion; }
    /// False once the player has turned cloud save off.
    bool IsEnabled() const { return _enabled; }
    /// The install id as it may appear in logs and screens: its first six digits.
    std::string ShortInstallId() const;

    /// Moves the install to `code` (a restore), based on `version` of it; stored and flushed.
    void Adopt(KeyValueStore& store, const std::string& code, int version);
    /// Turns cloud save on or off; stored and flushed.
    void SetEnabled(KeyValueStore& store, bool enabled);
    /// Records that the server now holds `version` of this install's profile.
    void SetBaseVersion(KeyValueStore& store, int version);

private:
    void Store(KeyValueStore& store) const;

    std::string _installId;
    std::string _secret;
    std::string _code;
    int _baseVersion = 0;
    bool _enabled = true;
};
