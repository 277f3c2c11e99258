/*
 * Fills values into description text; the search resumes after each inserted value, so a value
 * containing the token cannot loop.
 */
#include "economy/DescriptionText.h"

namespace DescriptionText {

std::string WithValue(std::string format, const std::string& value) {
    const std::string token = "(v)";
    for (size_t at = format.find(token); at != std::string::npos; at = format.find(token, at + value.size()))
        format.replace(at, token.size(), value);
    return format;
}

}  // namespace DescriptionText
