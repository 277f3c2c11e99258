#pragma once
// POST "/cloud/versions": the versions the backend keeps of an install's save, newest first, each with
// the progress it shows and whether it is a branch (uploaded from an older version than the newest
// then held). Behind the install's secret.

#include <string>
#include <string_view>
#include <vector>

#include "api/CloudUpload.h"
#include "api/ContractFields.h"

struct CloudVersionsRequestDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Request;
    std::string installId;
    std::string secret;
};

struct CloudVersionDTO {
    int version = 0;
    int baseVersion = 0;
    bool isBranch = false;
    /// Milliseconds since 1970-01-01 UTC, as text (past 32 bits).
    std::string uploadedAtMs;
    CloudSummaryDTO summary;
};

/// All zero (empty) when no answer came.
struct CloudVersionsResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    int Code = 0;
    std::string Content;
    std::string code;
    std::vector<CloudVersionDTO> versions;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, CloudVersionsRequestDTO>
void Fields(V& v, R& r) {
    v.Text("installId", r.installId, {.MaxLength = CloudContract::MAX_ID, .Plain = true});
    v.Text("secret", r.secret, {.MaxLength = CloudContract::MAX_SECRET, .Plain = true});
}

struct CloudVersions {
    static constexpr const char* PATH = "/cloud/versions";
    static constexpr ApiMethod METHOD = ApiMethod::Post;
    using Request = CloudVersionsRequestDTO;
    using Response = CloudVersionsResponseDTO;
};

// The answer holds a list, which the field visitor does not carry: it has its own conversions.
namespace Api {
std::string ToJson(const CloudVersionsResponseDTO& record);
bool FromJson(std::string_view text, CloudVersionsResponseDTO& out, std::string* reason = nullptr);
}  // namespace Api
