#include "services/CloudSaveController.h"

#include "platform/crypto/Crypto.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "services/CloudSaveClient.h"
#include "services/CloudUploadBackoff.h"
#include "services/ProfileTransfer.h"

void CloudSaveController::Start() {
    _identity = CloudIdentity::LoadOrCreate(_store);
    if (!_identity) {
        Log::Error("Cloud save: the system's random generator failed; no install identity");
        return;
    }
    // What the backend already holds is unknown at start: the first settled state is uploaded.
    _seenFingerprint = Fingerprint();
    _lastChange = Time::TimeSinceStart() - SETTLE_SECONDS;
    Log::Info("Cloud save: install " + _identity->ShortInstallId() + "..., " +
              (IsActive() ? "uploading to " + _backend : std::string("off")));
    if (!IsActive() || _identity->BaseVersion() == 0) return;
    // Another device on the same code may have saved since this one last did.
    std::weak_ptr<bool> alive = _alive;
    _checkingVersions = true;
    CloudSaveClient(*_http, _backend).Versions(*_identity, [this, alive](const CloudVersionsResponseDTO& a) {
        auto living = alive.lock();
        if (!living || !*living) return;
        _checkingVersions = false;
        if (a.Code != 200 || a.versions.empty() || !_identity) return;
        const CloudVersionDTO& newest = a.versions.front();
        if (newest.version <= _identity->BaseVersion()) return;
        _newerElsewhere = newest;
        NewerSaveFound.Raise();
        Log::Info("Cloud save: another device saved version " + std::to_string(newest.version) +
                  " (episode " + std::to_string(newest.summary.episode) + ", best level " +
                  std::to_string(newest.summary.bestLevel) + ", " + std::to_string(newest.summary.runCount) +
                  " runs) after this one's version " + std::to_string(_identity->BaseVersion()) +
                  "; both are kept");
    });
}

bool CloudSaveController::IsActive() const {
    return _identity && _identity->IsEnabled() && !_backend.empty() && _http;
}

void CloudSaveController::SetEnabled(bool enabled) {
    if (_identity) _identity->SetEnabled(_store, enabled);
}

std::string CloudSaveController::Fingerprint() const {
    std::string all;
    for (const auto& [key, text] : ProfileTransfer::Collect(_store).Records) {
        all += key;
        all += '\n';
        all += text;
        all += '\n';
    }
    return Crypto::Sha256Hex(all).value_or("");
}

void CloudSaveController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) _focusLost = true;
}

void CloudSaveController::Update() {
    // While the player has not chosen between this device and a newer save, nothing is uploaded: an
    // upload would move this device's base past the other save, and the choice would never come again.
    if (!_identity || _inFlight || _checkingVersions || _restorePending || _newerElsewhere) return;
    const double now = Time::TimeSinceStart();
    if (now < _nextCheck && !_focusLost) return;
    _nextCheck = now + CHECK_SECONDS;
    // The settings switch cloud save on and off through the stored identity.
    if (std::optional<CloudIdentity> stored = CloudIdentity::Load(_store)) _identity = std::move(stored);
    if (!IsActive()) return;
    const std::string fingerprint = Fingerprint();
    if (fingerprint != _seenFingerprint) {
        _seenFingerprint = fingerprint;
        _lastChange = now;
    }
    const bool focusLost = _focusLost;
    _focusLost = false;
    if (fingerprint == _uploadedFingerprint) return;
    if (now - _lastUploadStart < MIN_INTERVAL_SECONDS || now < _retryAt) return;
    // Leaving the game uploads at once; otherwise the burst of saves must have settled.
    if (!focusLost && now - _lastChange < SETTLE_SECONDS) return;
    StartUpload(now, fingerprint);
}

void CloudSaveController::StartUpload(double now, const std::string& fingerprint) {
    ProfileFile file = ProfileTransfer::Collect(_store);
    if (!file.Records.count("current_user")) return;
    std::string reason;
    std::optional<CloudUploadRequestDTO> request = CloudSaveClient::UploadRequest(*_identity, file, &reason);
    _lastUploadStart = now;
    if (!request) {
        Log::Warning("Cloud save: " + reason);
        _uploadedFingerprint = fingerprint;
        return;
    }
    _inFlight = true;
    std::weak_ptr<bool> alive = _alive;
    CloudSaveClient(*_http, _backend)
        .Upload(*request, [this, alive, fingerprint](const CloudUploadResponseDTO& a) {
            auto living = alive.lock();
            if (!living || !*living) return;
            _inFlight = false;
            if (a.Code == 200) {
                _failures = 0;
                _retryAt = 0.0;
                ++_uploads;
                _uploadedFingerprint = fingerprint;
                _lastWasBranch = a.isBranch;
                _identity->SetBaseVersion(_store, a.version);
                if (a.isBranch) {
                    Log::Info(
                        "Cloud save: another device saved first; this progress is kept beside it as "
                        "version " +
                        std::to_string(a.version));
                }
                return;
            }
            ++_failures;
            _retryAt = Time::TimeSinceStart() + CloudUploadBackoff::DelayAfter(_failures);
            Log::Warning("Cloud save: upload failed (" + std::to_string(a.Code) +
                         (a.Content.empty() ? "" : " ") + a.Content + "); next try in " +
                         std::to_string(static_cast<int>(CloudUploadBackoff::DelayAfter(_failures))) + " s");
        });
}

void CloudSaveController::KeepThisDevice() {
    if (!_identity || !_newerElsewhere) return;
    _identity->SetBaseVersion(_store, _newerElsewhere->version);
    _newerElsewhere.reset();
    // Upload soon even if nothing changes, so this progress becomes the newest version.
    _uploadedFingerprint.clear();
}

void CloudSaveController::UseNewerSave(std::function<void(bool, const std::string&)> done) {
    if (!_identity || !_newerElsewhere || !IsActive()) {
        done(false, "no newer save to take");
        return;
    }
    const int version = _newerElsewhere->version;
    std::weak_ptr<bool> alive = _alive;
    CloudSaveClient(*_http, _backend)
        .Fetch(*_identity, "", version, [this, alive, version, done](const CloudSaveClient::Fetched& f) {
            auto living = alive.lock();
            if (!living || !*living) return;
            std::string reason = f.Reason;
            if (f.File && reason.empty()) reason = ProfileTransfer::Check(*f.File);
            if (!f.File || !reason.empty()) {
                done(false, reason);
                return;
            }
            _store.Set(ProfileTransfer::PENDING_KEY, f.File->Write());
            _identity->SetBaseVersion(_store, version);
            _store.Flush();
            _restorePending = true;
            _newerElsewhere.reset();
            done(true, "");
        });
}

void CloudSaveController::LookUpCode(
    const std::string& code,
    std::function<void(bool, const std::string&, const std::optional<ProfileFile>&, int)> done) {
    if (!_identity || _backend.empty() || !_http) {
        done(false, "no cloud backend is set", std::nullopt, 0);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    CloudSaveClient(*_http, _backend)
        .Fetch(*_identity, code, 0, [alive, done](const CloudSaveClient::Fetched& f) {
            auto living = alive.lock();
            if (!living || !*living) return;
            std::string reason = f.Reason;
            if (f.File && reason.empty()) reason = ProfileTransfer::Check(*f.File);
            if (!f.File || !reason.empty()) {
                done(false, reason, std::nullopt, 0);
                return;
            }
            done(true, "", f.File, f.Answer.version);
        });
}

void CloudSaveController::RestoreFromCode(const std::string& code, const ProfileFile& file, int version,
                                          std::function<void(bool, const std::string&)> done) {
    if (!_identity || _backend.empty() || !_http) {
        done(false, "no cloud backend is set");
        return;
    }
    if (std::string why = ProfileTransfer::Check(file); !why.empty()) {
        done(false, why);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    CloudSaveClient(*_http, _backend)
        .Join(*_identity, code, [this, alive, file, version, done](const CloudJoinResponseDTO& a) {
            auto living = alive.lock();
            if (!living || !*living) return;
            if (a.Code != 200) {
                done(false, a.Content);
                return;
            }
            _store.Set(ProfileTransfer::PENDING_KEY, file.Write());
            _identity->Adopt(_store, a.code, version);
            _store.Flush();
            _restorePending = true;
            _newerElsewhere.reset();
            Log::Info("Cloud save: this install now keeps its progress under the restored code");
            done(true, "");
        });
}
