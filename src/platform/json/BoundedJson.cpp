/*
 * Screens JSON text for size and nesting before handing it to the parser. Both Parse overloads go
 * through one template, which calls Admit, and Admit logs whatever reason CheckLimits returns. The
 * caller's output is assigned only after a complete parse, so a failure leaves its old value in
 * place.
 */
#include "platform/json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

std::string BoundedJson::CheckLimits(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes)
        return std::to_string(text.size()) + " bytes, above the limit of " + std::to_string(maxBytes);
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so in "a\"[" the inner quote does not
            // end the string and the bracket is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket passes and the 65th is refused.
            if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth) + " levels";
        } else if (c == ']' || c == '}') {
            // Unmatched closers can take the depth below zero; the parser rejects such text at the
            // first of them, before any later nesting.
            --depth;
        }
    }
    return {};
}

bool BoundedJson::Admit(std::string_view text, std::string_view source, std::string* error,
                        std::size_t maxBytes, int maxDepth) {
    const std::string why = CheckLimits(text, maxBytes, maxDepth);
    if (why.empty()) return true;
    Log::Warning(std::string(source) + ": JSON refused (" + why + ")");
    if (error) *error = "JSON refused: " + why;
    return false;
}

namespace {
template <class J>
bool ParseInto(std::string_view text, J& out, std::string_view source, std::string* error,
               std::size_t maxBytes, int maxDepth) {
    if (!BoundedJson::Admit(text, source, error, maxBytes, maxDepth)) return false;
    // The last argument turns exceptions off, so bad text yields a discarded value instead of a
    // throw.
    J parsed = J::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}
}  // namespace

bool BoundedJson::Parse(std::string_view text, nlohmann::ordered_json& out, std::string_view source,
                        std::string* error, std::size_t maxBytes, int maxDepth) {
    return ParseInto(text, out, source, error, maxBytes, maxDepth);
}

bool BoundedJson::Parse(std::string_view text, nlohmann::json& out, std::string_view source,
                        std::string* error, std::size_t maxBytes, int maxDepth) {
    return ParseInto(text, out, source, error, maxBytes, maxDepth);
}
