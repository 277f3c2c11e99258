#pragma once
// Keeps the install's progress on the backend. It makes the install's identity on the first start,
// and uploads the profile once a burst of saves has settled, or when the game loses focus, at most
// once a minute, only with a backend set and cloud save on. Requests go through the polled HTTP
// client, so nothing ever waits on the network; a failed upload is retried with a growing delay.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/CloudVersions.h"
#include "api/ProfileFile.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "services/CloudIdentity.h"

class HttpClient;
class KeyValueStore;

class CloudSaveController : public Component {
public:
    /// Seconds without a new save before an upload starts.
    static constexpr double SETTLE_SECONDS = 5.0;
    /// Seconds between the starts of two uploads at least.
    static constexpr double MIN_INTERVAL_SECONDS = 60.0;
    /// How often the stored records are looked at.
    static constexpr double CHECK_SECONDS = 1.0;

    /// `backend` empty: no backend, nothing is sent.
    CloudSaveController(KeyValueStore& store, std::shared_ptr<HttpClient> http, std::string backend)
        : _store(store), _http(std::move(http)), _backend(std::move(backend)) {}
    ~CloudSaveController() override { *_alive = false; }

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    /// The identity (made on the first start); empty only when the random generator failed.
    const std::optional<CloudIdentity>& Identity() const { return _identity; }
    bool IsActive() const;
    void SetEnabled(bool enabled);
    int UploadCount() const { return _uploads; }
    int FailureCount() const { return _failures; }
    /// The newest version on the backend when, at start, it was newer than this install's base: another
    /// device saved after this one. Both are kept on the backend until the player chooses.
    const std::optional<CloudVersionDTO>& NewerSaveElsewhere() const { return _newerElsewhere; }
    /// Raised when NewerSaveElsewhere is found.
    Event<> NewerSaveFound;
    /// The player keeps this device's progress: it becomes the newest version with the next upload
    /// (the other stays on the backend).
    void KeepThisDevice();
    /// The player takes the newer save: it is fetched, checked and kept to load at the next start;
    /// uploads stop for this session. `done(true, "")` once it is kept, else `done(false, reason)`.
    void UseNewerSave(std::function<void(bool, const std::string&)> done);
    /// Looks at the save kept under a recovery code, without joining it: the player sees its progress
    /// and may still decline, which changes nothing here or on the backend. `done` gets the fetched
    /// file, or why there is none ("no such save", "too many wrong codes: ...", no backend, no answer).
    void LookUpCode(
        const std::string& code,
        std::function<void(bool, const std::string&, const std::optional<ProfileFile>&, int)> done);
    /// The player takes the save looked up under `code`: the install joins the code on the backend,
    /// then the file is kept to load at the next start and uploads stop for this session. Nothing
    /// changes on the device when the join is refused. `done(true, "")` once it is kept.
    void RestoreFromCode(const std::string& code, const ProfileFile& file, int version,
                         std::function<void(bool, const std::string&)> done);
    /// A file the player chose (an import) waits for the next start: no upload of the old progress
    /// goes out meanwhile.
    void HoldUploadsForRestore() { _restorePending = true; }
    /// Whether a chosen save waits for the next start.
    bool IsRestorePending() const { return _restorePending; }
    /// Whether the last upload was kept as a branch (another device had saved first).
    bool LastUploadWasBranch() const { return _lastWasBranch; }

private:
    /// A digest of the records an upload carries.
    std::string Fingerprint() const;
    void StartUpload(double now, const std::string& fingerprint);

    KeyValueStore& _store;
    std::shared_ptr<HttpClient> _http;
    std::string _backend;
    std::optional<CloudIdentity> _identity;

    std::string _uploadedFingerprint;
    std::string _seenFingerprint;
    double _lastChange = 0.0;
    double _nextCheck = 0.0;
    double _lastUploadStart = -1e9;
    double _retryAt = 0.0;
    bool _inFlight = false;
    /// The start-up look at the backend's versions runs before any upload.
    bool _checkingVersions = false;
    bool _focusLost = false;
    int _failures = 0;
    int _uploads = 0;
    bool _lastWasBranch = false;
    std::optional<CloudVersionDTO> _newerElsewhere;
    bool _restorePending = false;
    /// Outlives this component in pending callbacks, so a late answer to a destroyed one is dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
