#pragma once
// GET "/convert?from=&to=&amount=": an amount in one currency in another (the game asks for "USD").
// The request travels as the address's query, the answer as JSON; `error` is the backend's reason
// when it refuses, absent otherwise.

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "api/ContractFields.h"

struct ConvertCurrencyRequestDTO {
    std::string from;
    std::string to;
    /// The amount as decimal text.
    std::string amount;
};

/// Empty when no answer came.
struct ConvertCurrencyResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    bool success = false;
    float result = 0.0f;
    std::string error;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, ConvertCurrencyResponseDTO>
void Fields(V& v, R& r) {
    v.Bool("success", r.success);
    v.Float("result", r.result);
    v.OptionalText("error", r.error);
}

struct ConvertCurrency {
    static constexpr const char* PATH = "/convert";
    static constexpr ApiMethod METHOD = ApiMethod::Get;
    using Request = ConvertCurrencyRequestDTO;
    using Response = ConvertCurrencyResponseDTO;

    /// The query of the request ("from=EUR&to=USD&amount=2.5"), every value percent-encoded.
    static std::string ToQuery(const ConvertCurrencyRequestDTO& request);
    /// The query parameter of this name, or none.
    using QueryLookup = std::function<std::optional<std::string>(std::string_view key)>;
    /// Reads the request from the query's parameters; false with the reason when one is missing.
    static bool FromQuery(const QueryLookup& query, ConvertCurrencyRequestDTO& out,
                          std::string* reason = nullptr);
};
