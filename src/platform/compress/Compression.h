#pragma once
// Deflate (zlib format) for what travels to the backend. Inflating takes a cap on the output, so a
// small hostile input can never grow into an unbounded allocation.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Compression {
public:
    /// `data` deflated at the best ratio; nullopt only when zlib fails.
    [[nodiscard]] static std::optional<std::string> Deflate(std::string_view data);
    /// The inflated bytes; nullopt for input that is not whole zlib data or inflates past `maxBytes`.
    [[nodiscard]] static std::optional<std::string> Inflate(std::string_view data, std::size_t maxBytes);
};
