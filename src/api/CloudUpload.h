#pragma once
// POST "/cloud/upload": an install sends its profile file (deflated, Base64) with the progress it
// shows, behind its install id and secret. `baseVersion` is the server version the file grew from (0
// for none); when the server holds a newer one, the upload is kept as a branch beside it.

#include <concepts>
#include <string>
#include <type_traits>

#include "api/ContractFields.h"

/// Progress a save shows when two are offered side by side.
struct CloudSummaryDTO {
    int episode = 0;
    int bestLevel = 0;
    int runCount = 0;
    /// Total crowns earned, as the game writes amounts ("1.5K").
    std::string crowns;
};

struct CloudUploadRequestDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Request;
    std::string installId;
    std::string secret;
    std::string code;
    int baseVersion = 0;
    int formatVersion = 0;
    CloudSummaryDTO summary;
    /// Bytes of the profile file before deflating.
    int rawSize = 0;
    /// SHA-256 (hex) of the deflated bytes.
    std::string payloadSha256;
    std::string payload;
};

/// All zero (empty) when no answer came.
struct CloudUploadResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    int Code = 0;
    std::string Content;
    int version = 0;
    bool isBranch = false;
    int latestVersion = 0;
};

namespace CloudContract {
constexpr std::size_t MAX_ID = 64;
constexpr std::size_t MAX_SECRET = 128;
constexpr std::size_t MAX_CODE = 32;
/// Base64 of the deflated file at most (45 KiB of deflated bytes), so an upload fits the server's
/// default body cap of 64 KiB with room for the other fields.
constexpr std::size_t MAX_PAYLOAD_TEXT = 60 * 1024;
/// The profile file itself at most, before deflating.
constexpr int MAX_RAW_SIZE = 1024 * 1024;
/// The profile file's format that this build writes and reads.
constexpr int FORMAT_VERSION = 1;
}  // namespace CloudContract

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudSummaryDTO>
void SummaryFields(V& v, R& r) {
    v.Int("episode", r.episode);
    v.Int("bestLevel", r.bestLevel);
    v.Int("runCount", r.runCount);
    v.Text("crowns", r.crowns, {.MaxLength = 64, .Plain = true});
}

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudUploadRequestDTO>
void Fields(V& v, R& r) {
    v.Text("installId", r.installId, {.MaxLength = CloudContract::MAX_ID, .Plain = true});
    v.Text("secret", r.secret, {.MaxLength = CloudContract::MAX_SECRET, .Plain = true});
    v.Text("code", r.code, {.MaxLength = CloudContract::MAX_CODE, .Plain = true});
    v.Int("baseVersion", r.baseVersion);
    v.Int("formatVersion", r.formatVersion);
    SummaryFields(v, r.summary);
    v.Int("rawSize", r.rawSize);
    v.Text("payloadSha256", r.payloadSha256, {.MaxLength = 64, .Plain = true});
    v.Text("payload", r.payload, {.MaxLength = CloudContract::MAX_PAYLOAD_TEXT, .Plain = true});
}

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudUploadResponseDTO>
void Fields(V& v, R& r) {
    v.Int("Code", r.Code);
    v.Text("Content", r.Content);
    v.Int("version", r.version);
    v.Bool("isBranch", r.isBranch);
    v.Int("latestVersion", r.latestVersion);
}

struct CloudUpload {
    static constexpr const char* PATH = "/cloud/upload";
    static constexpr ApiMethod METHOD = ApiMethod::Post;
    using Request = CloudUploadRequestDTO;
    using Response = CloudUploadResponseDTO;
};
