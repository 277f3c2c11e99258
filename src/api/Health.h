#pragma once
// GET "/health": whether the backend and its database answer. The game's reachability probe only
// looks at the status (200 online); operators and the proxy read the record.

#include <concepts>
#include <string>
#include <type_traits>

#include "api/ContractFields.h"

struct HealthResponseDTO {
    static constexpr ContractReader::Mode READ_AS = ContractReader::Mode::Answer;
    /// "ok", or "degraded" while the database is unavailable.
    std::string status;
    std::string database;
    int schema = 0;
    std::string error;
};

template <class V, class R>
requires std::same_as<std::remove_const_t<R>, HealthResponseDTO>
void Fields(V& v, R& r) {
    v.Text("status", r.status);
    v.Text("database", r.database);
    if (r.error.empty()) v.Int("schema", r.schema);
    v.OptionalText("error", r.error);
}

struct Health {
    static constexpr const char* PATH = "/health";
    static constexpr ApiMethod METHOD = ApiMethod::Get;
    using Response = HealthResponseDTO;
};
