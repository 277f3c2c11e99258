#pragma once
// The old versions' stored form, for tests that read it back: UTF-16LE text, AES-256-CBC with a
// PBKDF2-HMAC-SHA1 key and IV, Base64. Written against OpenSSL directly so that it shares no code
// with the reader under test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <openssl/evp.h>

#include "economy/PersistenceSettings.h"

inline std::string LegacyEncrypt(const std::string& ascii) {
    const PersistenceSettings& s = PersistenceSettings::Current();
    unsigned char derived[48];
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(s.LegacyPassPhrase.data(), static_cast<int>(s.LegacyPassPhrase.size()),
                                s.LegacySalt.data(), static_cast<int>(s.LegacySalt.size()), 1000, EVP_sha1(),
                                48, derived),
              1);
    std::string utf16;
    for (char c : ascii) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    std::vector<unsigned char> cipher(utf16.size() + 32);
    int n = 0, tail = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, derived, derived + 32);
    EVP_EncryptUpdate(ctx, cipher.data(), &n, reinterpret_cast<const unsigned char*>(utf16.data()),
                      static_cast<int>(utf16.size()));
    EVP_EncryptFinal_ex(ctx, cipher.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    std::string b64(4 * ((n + tail + 2) / 3) + 1, '\0');
    const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), cipher.data(), n + tail);
    b64.resize(static_cast<size_t>(len));
    return b64;
}
