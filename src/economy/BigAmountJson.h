#pragma once
// The stored form of a BigAmount, {"mantissa": <real>, "exponent": <integer>}, for the records that
// keep amounts (profile, run state, data files). Only sources that already use nlohmann include this.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "economy/BigAmount.h"

/// {"mantissa": m, "exponent": e}, in that order.
void to_json(nlohmann::ordered_json& json, const BigAmount& amount);
/// Reads the stored object; throws nlohmann's type_error on a malformed one, as every from_json does.
void from_json(const nlohmann::ordered_json& json, BigAmount& amount);
/// Reads the stored object; false and `out` unchanged when it is not an object with a finite "mantissa"
/// and an integral "exponent".
bool TryReadBigAmount(const nlohmann::ordered_json& json, BigAmount& out);

/// The stored object as compact JSON text.
std::string ToJsonText(const BigAmount& amount);
/// Parses stored JSON text; false and `out` unchanged on any fault.
bool TryParseBigAmountJson(std::string_view text, BigAmount& out);
