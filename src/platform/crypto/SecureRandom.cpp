#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <cstdint>
#include <vector>

std::optional<std::string> SecureRandom::Hex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (unsigned char b : bytes) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 0xF];
    }
    return out;
}

std::optional<unsigned> SecureRandom::Below(unsigned bound) {
    if (bound == 0) return std::nullopt;
    // Rejection keeps the draw uniform for bounds that do not divide 2^32.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::uint32_t v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) return std::nullopt;
        if (v < limit) return v % bound;
    }
    return std::nullopt;
}
