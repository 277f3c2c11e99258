#pragma once
// POST "/cloud/fetch": a save file from the backend. With a recovery code, any install may ask (the
// restoring device names its own install id and secret, which the code's save then accepts uploads
// from); the server slows down an address that keeps naming wrong codes. Without a code, the install's
// secret alone picks its own save. `version` 0 asks for the newest.

#include <concepts>
#include <string>
#include <type_traits>

#include "api/CloudUpload.h"
#include "api/ContractFields.h"

struct CloudFetchRequestDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Request;
    std::string installId;
    std::string secret;
    std::string code;
    int version = 0;
};

/// All zero (empty) when no answer came.
struct CloudFetchResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    int Code = 0;
    std::string Content;
    std::string code;
    int version = 0;
    bool isBranch = false;
    int formatVersion = 0;
    CloudSummaryDTO summary;
    int rawSize = 0;
    std::string payloadSha256;
    std::string payload;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudFetchRequestDTO>
void Fields(V& v, R& r) {
    v.Text("installId", r.installId, {.MaxLength = CloudContract::MAX_ID, .Plain = true});
    v.Text("secret", r.secret, {.MaxLength = CloudContract::MAX_SECRET, .Plain = true});
    v.OptionalText("code", r.code);
    v.Int("version", r.version);
}

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudFetchResponseDTO>
void Fields(V& v, R& r) {
    v.Int("Code", r.Code);
    v.Text("Content", r.Content);
    v.Text("code", r.code);
    v.Int("version", r.version);
    v.Bool("isBranch", r.isBranch);
    v.Int("formatVersion", r.formatVersion);
    SummaryFields(v, r.summary);
    v.Int("rawSize", r.rawSize);
    v.Text("payloadSha256", r.payloadSha256);
    v.Text("payload", r.payload);
}

struct CloudFetch {
    static constexpr const char* PATH = "/cloud/fetch";
    static constexpr ApiMethod METHOD = ApiMethod::Post;
    using Request = CloudFetchRequestDTO;
    using Response = CloudFetchResponseDTO;
};
