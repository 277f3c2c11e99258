#include "server/CloudSaveService.h"

#include <spdlog/spdlog.h>

#include "api/CloudFetch.h"
#include "api/CloudJoin.h"
#include "api/CloudPayload.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/RecoveryCode.h"
#include "platform/crypto/Crypto.h"
#include "server/ServerClock.h"
#include "server/StorageError.h"

namespace {

ApiResponse UploadAnswer(int status, const std::string& reason, int version = 0, bool branch = false,
                         int latest = 0) {
    return {status, Api::ToJson(CloudUploadResponseDTO{status, reason, version, branch, latest})};
}

ApiResponse FetchAnswer(int status, const std::string& reason) {
    CloudFetchResponseDTO r;
    r.Code = status;
    r.Content = reason;
    return {status, Api::ToJson(r)};
}

// A 429 for a client that must wait `waitMs` before its next try, in the endpoint's record.
template <typename A>
ApiResponse TooSoon(A answer, const std::string& what, std::int64_t waitMs) {
    const std::int64_t seconds = std::max<std::int64_t>(1, (waitMs + 999) / 1000);
    ApiResponse r = answer(429, what + ": try again in " + std::to_string(seconds) + " s");
    r.RetryAfterSeconds = static_cast<int>(std::min<std::int64_t>(seconds, 86400));
    return r;
}

// Why an install id cannot be counted, or "" when it can.
std::string CheckInstallId(const std::string& id) {
    return id.empty() ? "installId is required" : "";
}

ApiResponse JoinAnswer(int status, const std::string& reason) {
    CloudJoinResponseDTO r;
    r.Code = status;
    r.Content = reason;
    return {status, Api::ToJson(r)};
}

ApiResponse VersionsAnswer(int status, const std::string& reason) {
    CloudVersionsResponseDTO r;
    r.Code = status;
    r.Content = reason;
    return {status, Api::ToJson(r)};
}

template <typename F, typename A>
ApiResponse Guard(A answer, F&& fn) {
    try {
        return fn();
    } catch (const StorageUnavailable& e) {
        spdlog::warn("database unavailable: {}", e.what());
        return answer(503, "database unavailable");
    } catch (const StorageError& e) {
        spdlog::error("database error: {}", e.what());
        return answer(500, "internal error");
    }
}

// The secret is kept only as its digest; secrets are 256 random bits, so no salt is needed.
std::string SecretHash(const std::string& secret) {
    return Crypto::Sha256Hex(secret).value_or("");
}

CloudSummaryDTO SummaryOf(const CloudVersionRecord& v) {
    return {v.Episode, v.BestLevel, v.RunCount, v.Crowns};
}

}  // namespace

CloudSaveService::CloudSaveService(ConnectionPool& pool, int keepVersions, CloudGuessLimiter::Rules guessing,
                                   InstallLimits limits)
    : _store(pool, keepVersions), _guesses(guessing), _uploads(limits.Uploads), _reads(limits.Reads) {}

ApiResponse CloudSaveService::Refusal(const std::string& path, int status, const std::string& reason) {
    if (path == CloudUpload::PATH) return UploadAnswer(status, reason);
    if (path == CloudFetch::PATH) return FetchAnswer(status, reason);
    if (path == CloudVersions::PATH) return VersionsAnswer(status, reason);
    if (path == CloudJoin::PATH) return JoinAnswer(status, reason);
    return {status, ""};
}

ApiResponse CloudSaveService::Upload(const std::string& body) {
    CloudUploadRequestDTO r;
    std::string reason;
    if (!Api::FromJson(body, r, &reason)) return UploadAnswer(400, reason);
    if (reason = CheckInstallId(r.installId); !reason.empty()) return UploadAnswer(400, reason);
    if (std::int64_t wait = _uploads.Take(r.installId, ServerClock::NowMs()); wait > 0)
        return TooSoon([](int s, const std::string& why) { return UploadAnswer(s, why); }, "too many uploads",
                       wait);
    std::optional<std::string> code = RecoveryCode::Normalize(r.code);
    if (!code) return UploadAnswer(400, "code is not a recovery code");
    reason = CloudPayload::Check(r);
    if (!reason.empty()) return UploadAnswer(400, reason);
    return Guard(
        [](int status, const std::string& why) { return UploadAnswer(status, why); },
        [&] {
            CloudVersionRecord v;
            v.BaseVersion = r.baseVersion;
            v.InstallId = r.installId;
            v.FormatVersion = r.formatVersion;
            v.Episode = r.summary.episode;
            v.BestLevel = r.summary.bestLevel;
            v.RunCount = r.summary.runCount;
            v.Crowns = r.summary.crowns;
            v.RawSize = r.rawSize;
            v.PayloadSha256 = r.payloadSha256;
            v.Payload = r.payload;
            std::int64_t latest = 0;
            switch (_store.Upload(*code, SecretHash(r.secret), v, ServerClock::NowMs(), latest)) {
                case CloudSaveStore::UploadResult::Stored:
                    return UploadAnswer(200, v.IsBranch ? "stored as a branch" : "stored",
                                        static_cast<int>(v.Version), v.IsBranch, static_cast<int>(latest));
                case CloudSaveStore::UploadResult::CodeTaken:
                    return UploadAnswer(403, "the code belongs to another install");
                case CloudSaveStore::UploadResult::WrongSecret:
                    return UploadAnswer(403, "install not recognised");
                case CloudSaveStore::UploadResult::OtherCode:
                    return UploadAnswer(403, "the install belongs to another code");
                case CloudSaveStore::UploadResult::UnknownBase:
                    return UploadAnswer(409, "unknown base version", 0, false, static_cast<int>(latest));
                case CloudSaveStore::UploadResult::Raced:
                    break;
            }
            return UploadAnswer(409, "another upload came first: try again", 0, false,
                                static_cast<int>(latest));
        });
}

ApiResponse CloudSaveService::Fetch(const std::string& body, const std::string& address) {
    CloudFetchRequestDTO r;
    std::string reason;
    if (!Api::FromJson(body, r, &reason)) return FetchAnswer(400, reason);
    if (r.version < 0) return FetchAnswer(400, "version must not be negative");
    if (reason = CheckInstallId(r.installId); !reason.empty()) return FetchAnswer(400, reason);
    if (std::int64_t wait = _reads.Take(r.installId, ServerClock::NowMs()); wait > 0)
        return TooSoon(FetchAnswer, "too many requests from this install", wait);
    return Guard(FetchAnswer, [&] {
        const std::string secretHash = SecretHash(r.secret);
        std::string code;
        if (!r.code.empty()) {
            const std::int64_t now = ServerClock::NowMs();
            if (std::int64_t wait = _guesses.WaitMs(address, now); wait > 0) {
                return TooSoon(FetchAnswer, "too many wrong codes", wait);
            }
            // Only a look: the install joins the code with a separate step once the player takes it.
            std::optional<std::string> normal = RecoveryCode::Normalize(r.code);
            if (!normal || !_store.Fetch(*normal, 0)) {
                _guesses.Miss(address, now);
                return FetchAnswer(404, "no such save");
            }
            _guesses.Hit(address);
            code = *normal;
        } else if (_store.CheckInstall(r.installId, secretHash, code) != CloudSaveStore::Access::Granted) {
            return FetchAnswer(403, "install not recognised");
        }
        std::optional<CloudVersionRecord> v = _store.Fetch(code, r.version);
        if (!v) return FetchAnswer(404, r.version > 0 ? "no such version" : "no such save");
        CloudFetchResponseDTO answer;
        answer.Code = 200;
        answer.Content = "found";
        answer.code = code;
        answer.version = static_cast<int>(v->Version);
        answer.isBranch = v->IsBranch;
        answer.formatVersion = v->FormatVersion;
        answer.summary = SummaryOf(*v);
        answer.rawSize = static_cast<int>(v->RawSize);
        answer.payloadSha256 = v->PayloadSha256;
        answer.payload = v->Payload;
        return ApiResponse{200, Api::ToJson(answer)};
    });
}

ApiResponse CloudSaveService::Join(const std::string& body, const std::string& address) {
    CloudJoinRequestDTO r;
    std::string reason;
    if (!Api::FromJson(body, r, &reason)) return JoinAnswer(400, reason);
    if (reason = CheckInstallId(r.installId); !reason.empty()) return JoinAnswer(400, reason);
    if (std::int64_t wait = _reads.Take(r.installId, ServerClock::NowMs()); wait > 0)
        return TooSoon(JoinAnswer, "too many requests from this install", wait);
    return Guard(JoinAnswer, [&] {
        const std::int64_t now = ServerClock::NowMs();
        if (std::int64_t wait = _guesses.WaitMs(address, now); wait > 0)
            return TooSoon(JoinAnswer, "too many wrong codes", wait);
        std::optional<std::string> normal = RecoveryCode::Normalize(r.code);
        CloudSaveStore::JoinResult joined = normal
                                                ? _store.Join(*normal, r.installId, SecretHash(r.secret), now)
                                                : CloudSaveStore::JoinResult::NoSuchSave;
        if (joined == CloudSaveStore::JoinResult::NoSuchSave) {
            _guesses.Miss(address, now);
            return JoinAnswer(404, "no such save");
        }
        if (joined == CloudSaveStore::JoinResult::WrongSecret)
            return JoinAnswer(403, "install not recognised");
        _guesses.Hit(address);
        std::optional<CloudVersionRecord> newest = _store.Fetch(*normal, 0);
        CloudJoinResponseDTO answer;
        answer.Code = 200;
        answer.Content = "joined";
        answer.code = *normal;
        answer.latestVersion = newest ? static_cast<int>(newest->Version) : 0;
        return ApiResponse{200, Api::ToJson(answer)};
    });
}

ApiResponse CloudSaveService::Versions(const std::string& body) {
    CloudVersionsRequestDTO r;
    std::string reason;
    if (!Api::FromJson(body, r, &reason)) return VersionsAnswer(400, reason);
    if (reason = CheckInstallId(r.installId); !reason.empty()) return VersionsAnswer(400, reason);
    if (std::int64_t wait = _reads.Take(r.installId, ServerClock::NowMs()); wait > 0)
        return TooSoon(VersionsAnswer, "too many requests from this install", wait);
    return Guard(VersionsAnswer, [&] {
        std::string code;
        if (_store.CheckInstall(r.installId, SecretHash(r.secret), code) != CloudSaveStore::Access::Granted) {
            return VersionsAnswer(403, "install not recognised");
        }
        CloudVersionsResponseDTO answer;
        answer.Code = 200;
        answer.Content = "found";
        answer.code = code;
        for (const CloudVersionRecord& v : _store.Versions(code)) {
            answer.versions.push_back({static_cast<int>(v.Version), static_cast<int>(v.BaseVersion),
                                       v.IsBranch, std::to_string(v.UploadedAtMs), SummaryOf(v)});
        }
        return ApiResponse{200, Api::ToJson(answer)};
    });
}

std::int64_t CloudSaveService::SavedInstallCount() {
    try {
        return _store.SavedInstallCount();
    } catch (const StorageError&) {
        return -1;
    }
}
