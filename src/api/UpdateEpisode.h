#pragma once
// POST "/updateEpisode": the game reports the end of a run in its highest episode; the backend
// records it and answers whether it did.

#include <concepts>
#include <string>
#include <type_traits>

#include "api/ContractFields.h"

struct UpdateEpisodeRequestDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Request;
    std::string episodeId;
    bool isCompleted = false;
    bool isPurchased = false;
    bool isFirstAttempt = false;
    std::string remoteConfigVersion;
};

/// Empty when no answer came.
struct UpdateEpisodeResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    bool success = false;
    std::string result;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, UpdateEpisodeRequestDTO>
void Fields(V& v, R& r) {
    v.Text("episodeId", r.episodeId, {.MaxLength = 64});
    v.Bool("isCompleted", r.isCompleted);
    v.Bool("isPurchased", r.isPurchased);
    v.Bool("isFirstAttempt", r.isFirstAttempt);
    v.Text("remoteConfigVersion", r.remoteConfigVersion, {.MaxLength = 64});
}

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, UpdateEpisodeResponseDTO>
void Fields(V& v, R& r) {
    v.Bool("success", r.success);
    v.Text("result", r.result);
}

struct UpdateEpisode {
    static constexpr const char* PATH = "/updateEpisode";
    static constexpr ApiMethod METHOD = ApiMethod::Post;
    using Request = UpdateEpisodeRequestDTO;
    using Response = UpdateEpisodeResponseDTO;
};
