#pragma once
// Descriptions of the catalogue carry the token "(v)" where the formatted value goes.

#include <string>

namespace DescriptionText {
/// `format` with every "(v)" replaced by `value`.
std::string WithValue(std::string format, const std::string& value);
}  // namespace DescriptionText
