#pragma once
// POST "/verifyInAppPurchase": the game asks the backend to verify a store purchase (type "google",
// the store's transaction id and its receipt); the answer's Code is 200 only for a verified purchase
// and Content says why otherwise.

#include <concepts>
#include <string>
#include <type_traits>

#include "api/ContractFields.h"

struct VerifyIAPRequestDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Request;
    std::string type;
    std::string transactionId;
    std::string receipt;
};

/// All zero (empty) when no answer came.
struct VerifyIAPResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    int Code = 0;
    std::string Content;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, VerifyIAPRequestDTO>
void Fields(V& v, R& r) {
    v.Text("type", r.type, {.MaxLength = 64});
    v.Text("transactionId", r.transactionId, {.MaxLength = 256});
    v.Text("receipt", r.receipt);
}

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, VerifyIAPResponseDTO>
void Fields(V& v, R& r) {
    v.Int("Code", r.Code);
    v.Text("Content", r.Content);
}

struct VerifyInAppPurchase {
    static constexpr const char* PATH = "/verifyInAppPurchase";
    static constexpr ApiMethod METHOD = ApiMethod::Post;
    using Request = VerifyIAPRequestDTO;
    using Response = VerifyIAPResponseDTO;
};
