#pragma once
// The cryptographic primitives the game needs, over OpenSSL's EVP interfaces: SHA-256 for the
// save hash, and PBKDF2-HMAC-SHA1, AES-256-CBC and Base64 for reading legacy saves. Every call
// that can fail returns nullopt, which the caller must look at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Crypto {
public:
    using Bytes = std::vector<std::uint8_t>;

    /// SHA-256 digest of `data` as 64 lower-case hexadecimal digits.
    [[nodiscard]] static std::optional<std::string> Sha256Hex(std::string_view data);
    /// Standard Base64 (with padding); nullopt for text that is not Base64.
    [[nodiscard]] static std::optional<Bytes> Base64Decode(std::string_view text);
    [[nodiscard]] static std::string Base64Encode(const Bytes& data);
    /// `length` bytes derived with PBKDF2 over HMAC-SHA1.
    [[nodiscard]] static std::optional<Bytes> Pbkdf2HmacSha1(std::string_view passPhrase, const Bytes& salt,
                                                             int iterations, size_t length);
    /// AES-256-CBC with PKCS#7 padding; nullopt on a wrong key size, bad padding or truncated input.
    [[nodiscard]] static std::optional<Bytes> Aes256CbcDecrypt(const Bytes& key, const Bytes& iv,
                                                               const Bytes& cipher);
    [[nodiscard]] static std::optional<Bytes> Aes256CbcEncrypt(const Bytes& key, const Bytes& iv,
                                                               const Bytes& plain);
};
