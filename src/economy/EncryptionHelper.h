#pragma once
// Reads the legacy encrypted form of stored records (Base64 of AES-256-CBC over UTF-16LE text,
// key and IV from PBKDF2-HMAC-SHA1). There is no encrypting side: new data is stored as plain
// JSON with a hash.

#include <optional>
#include <string>

class EncryptionHelper {
public:
    /// The decrypted text as UTF-8; nullopt when the text does not decode (bad Base64, bad
    /// padding, wrong key, odd byte count or invalid UTF-16).
    static std::optional<std::string> Decrypt(const std::string& cipherText);
};
