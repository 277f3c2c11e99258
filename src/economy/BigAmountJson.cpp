#include "economy/BigAmountJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include "platform/json/BoundedJson.h"

namespace {
bool ReadExponent(const nlohmann::ordered_json& value, int64_t& out) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(u);
            return true;
        }
        out = value.get<int64_t>();
        return true;
    }
    // Writers that keep every number as a real still produce whole exponents.
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}
}  // namespace

void to_json(nlohmann::ordered_json& json, const BigAmount& amount) {
    json = nlohmann::ordered_json::object();
    json["mantissa"] = amount.Mantissa();
    json["exponent"] = amount.Exponent();
}

void from_json(const nlohmann::ordered_json& json, BigAmount& amount) {
    if (!TryReadBigAmount(json, amount))
        throw nlohmann::ordered_json::type_error::create(
            302, "BigAmount needs a finite mantissa and an integral exponent", &json);
}

bool TryReadBigAmount(const nlohmann::ordered_json& json, BigAmount& out) {
    if (!json.is_object()) return false;
    auto m = json.find("mantissa");
    auto e = json.find("exponent");
    if (m == json.end() || e == json.end() || !m->is_number()) return false;
    double mantissa = m->get<double>();
    int64_t exponent = 0;
    if (!std::isfinite(mantissa) || !ReadExponent(*e, exponent)) return false;
    // A hand-edited or foreign writer may not normalise; FromMantissaExponent does.
    out = BigAmount::FromMantissaExponent(mantissa, exponent);
    return true;
}

std::string ToJsonText(const BigAmount& amount) {
    nlohmann::ordered_json json = amount;
    return json.dump();
}

bool TryParseBigAmountJson(std::string_view text, BigAmount& out) {
    nlohmann::ordered_json json;
    if (!BoundedJson::Parse(text, json, "Amount")) return false;
    return TryReadBigAmount(json, out);
}
