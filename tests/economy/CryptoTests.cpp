// The OpenSSL adapter against published test vectors, and its refusals of malformed input.

#include <gtest/gtest.h>

#include "platform/crypto/Crypto.h"

namespace {
// Writes the high four bits of each byte first, so 0xba becomes "ba", matching the lowercase
// digests below.
std::string Hex(const Crypto::Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto c : b) s += {d[c >> 4], d[c & 15]};
    return s;
}
Crypto::Bytes Of(const std::string& s) {
    return Crypto::Bytes(s.begin(), s.end());
}
}  // namespace

TEST(CryptoTest, KnownVectors) {
    EXPECT_EQ(Crypto::Sha256Hex("abc").value(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::Sha256Hex("").value(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // PBKDF2-HMAC-SHA1 vectors of RFC 6070.
    EXPECT_EQ(Hex(Crypto::Pbkdf2HmacSha1("password", Of("salt"), 1, 20).value()),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    // The same inputs with 4096 rounds instead of 1 show that the iteration count is really used.
    EXPECT_EQ(Hex(Crypto::Pbkdf2HmacSha1("password", Of("salt"), 4096, 20).value()),
              "4b007901b765489abead49d926f721d065a429c1");
    EXPECT_EQ(Crypto::Base64Encode(Of("foobar")), "Zm9vYmFy");
    // Four bytes leave one over after a group of three and need two "=" signs; five bytes need
    // one.
    EXPECT_EQ(Crypto::Base64Decode("Zm9vYg==").value(), Of("foob"));
    EXPECT_EQ(Crypto::Base64Decode("Zm9vYmE=").value(), Of("fooba"));
}

TEST(CryptoTest, Base64RefusesMalformedText) {
    // The samples cover a wrong length, characters outside the alphabet, and padding in the wrong
    // place or in excess.
    for (const char* bad : {"Zm9", "Zm9v YmFy", "Zm=vYmFy", "Z===", "Zm9v!mFy", "=Zm9"})
        EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << bad;
    EXPECT_TRUE(Crypto::Base64Decode("").value().empty());
}

TEST(CryptoTest, AesRoundTripAndFailures) {
    const Crypto::Bytes key(32, 7), iv(16, 9), otherKey(32, 8);
    // 24 bytes: one full block of 16 plus 8, which the padding fills up to 32.
    const Crypto::Bytes plain = Of("sixteen bytes!!!and more");
    auto cipher = Crypto::Aes256CbcEncrypt(key, iv, plain);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 32u);  // PKCS#7 pads to whole blocks
    EXPECT_EQ(Crypto::Aes256CbcDecrypt(key, iv, *cipher).value(), plain);

    // 20 bytes is not a multiple of the 16-byte block.
    Crypto::Bytes truncated(cipher->begin(), cipher->begin() + 20);
    EXPECT_FALSE(Crypto::Aes256CbcDecrypt(key, iv, truncated));
    EXPECT_FALSE(Crypto::Aes256CbcDecrypt(Crypto::Bytes(16, 7), iv, *cipher));  // wrong key size
    EXPECT_FALSE(Crypto::Aes256CbcDecrypt(key, iv, {}));
    // A wrong key almost always leaves invalid padding; across many keys at most a few slip through.
    int accepted = 0;
    // Random data passes the padding check about once in 256 tries, so 64 wrong keys should give
    // about 0.25 acceptances.
    for (int k = 0; k < 64; ++k)
        accepted +=
            Crypto::Aes256CbcDecrypt(Crypto::Bytes(32, static_cast<uint8_t>(100 + k)), iv, *cipher) ? 1 : 0;
    EXPECT_LE(accepted, 3);
    // Compares the content, since a wrong key may pass the padding check but must not yield the
    // original text.
    EXPECT_FALSE(Crypto::Aes256CbcDecrypt(otherKey, iv, *cipher) == plain);
}
