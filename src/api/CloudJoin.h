#pragma once
// POST "/cloud/join": an install that restored a save by its recovery code from now on uploads to that
// code. A fetch by code only reads, so a player who looks at the saved progress and declines changes
// nothing on the server; joining is the separate step taken once the player chooses the saved one. The
// code alone is guessing-limited as for a fetch.

#include <concepts>
#include <string>
#include <type_traits>

#include "api/CloudUpload.h"
#include "api/ContractFields.h"

struct CloudJoinRequestDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Request;
    std::string installId;
    std::string secret;
    std::string code;
};

/// All zero (empty) when no answer came.
struct CloudJoinResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    int Code = 0;
    std::string Content;
    /// The code in its normal form ("7KQ2-M9XD-40RC").
    std::string code;
    /// The code's newest version when the install joined.
    int latestVersion = 0;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudJoinRequestDTO>
void Fields(V& v, R& r) {
    v.Text("installId", r.installId, {.MaxLength = CloudContract::MAX_ID, .Plain = true});
    v.Text("secret", r.secret, {.MaxLength = CloudContract::MAX_SECRET, .Plain = true});
    v.Text("code", r.code, {.MaxLength = CloudContract::MAX_CODE, .Plain = true});
}

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudJoinResponseDTO>
void Fields(V& v, R& r) {
    v.Int("Code", r.Code);
    v.Text("Content", r.Content);
    v.Text("code", r.code);
    v.Int("latestVersion", r.latestVersion);
}

struct CloudJoin {
    static constexpr const char* PATH = "/cloud/join";
    static constexpr ApiMethod METHOD = ApiMethod::Post;
    using Request = CloudJoinRequestDTO;
    using Response = CloudJoinResponseDTO;
};
