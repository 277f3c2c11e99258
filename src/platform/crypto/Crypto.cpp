/*
 * Wraps OpenSSL's EVP functions for SHA-256, Base64, PBKDF2 and AES-256-CBC, keeping no state
 * between calls. Both cipher directions share RunCipher, which differs only by a flag. Failures
 * come back as an empty optional, except in Base64Encode, which returns an empty string.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>

#include <memory>

namespace {
struct CipherCtxDeleter {
    // Lets unique_ptr free the context on every early return.
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

std::optional<Crypto::Bytes> RunCipher(const Crypto::Bytes& key, const Crypto::Bytes& iv,
                                       const Crypto::Bytes& input, bool encrypt) {
    const EVP_CIPHER* cipher = EVP_aes_256_cbc();
    // EVP takes the key and IV as bare pointers with no length, so a short buffer would be read
    // past its end. This cipher needs 32 and 16 bytes.
    if (key.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(cipher)) ||
        iv.size() != static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher)))
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // PKCS#7 padding is the EVP default.
    Crypto::Bytes out(input.size() + static_cast<size_t>(EVP_CIPHER_get_block_size(cipher)));
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int tail = 0;
    // When decrypting, this step checks and strips the padding. If it fails, the bytes already
    // written are dropped with the buffer.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
    // The buffer has a spare block because padding adds 1 to 16 bytes. Encrypting 20 bytes
    // allocates 36 and keeps 32; encrypting 16 also gives 32.
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
    return out;
}
}  // namespace

std::optional<std::string> Crypto::Sha256Hex(std::string_view data) {
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::nullopt;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, so byte 0xaf becomes "af" and the 32-byte digest becomes 64
        // lowercase characters.
        out.push_back(HEX[digest[i] >> 4]);
        out.push_back(HEX[digest[i] & 0x0f]);
    }
    return out;
}

std::optional<Crypto::Bytes> Crypto::Base64Decode(std::string_view text) {
    // EVP_DecodeBlock neither checks the alphabet strictly nor reports padding, so the shape is
    // checked here first: groups of four, '=' only at the end.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '+' || c == '/';
        if (c == '=') {
            // Padding may fill only the last two places: "A=BC" fails here, and "AB=C" fails below
            // because a letter follows '='.
            if (i + 2 < text.size()) return std::nullopt;
            ++padding;
        } else if (!alpha || padding > 0) {
            return std::nullopt;
        }
    }
    // Empty text is valid and decodes to no bytes, which callers can tell apart from the nullopt
    // of a malformed one.
    if (text.empty()) return Bytes{};
    Bytes out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) < padding) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes. "QQ==" reports 3, and taking off 2 leaves the
    // single byte 'A'.
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string Crypto::Base64Encode(const Bytes& data) {
    // Each started group of three bytes takes four characters, and the extra one holds the
    // terminating NUL that EVP_EncodeBlock writes. Five bytes need 8 + 1; the returned count
    // leaves out the NUL, so the resize drops it.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                  static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<Crypto::Bytes> Crypto::Pbkdf2HmacSha1(std::string_view passPhrase, const Bytes& salt,
                                                    int iterations, size_t length) {
    // The caller picks the length; a result meant as a key for the AES functions here must be 32
    // bytes.
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                          out.data()) != 1)
        return std::nullopt;
    return out;
}

std::optional<Crypto::Bytes> Crypto::Aes256CbcDecrypt(const Bytes& key, const Bytes& iv,
                                                      const Bytes& cipher) {
    // Padded CBC output is a whole number of 16-byte blocks and at least one, so other sizes are
    // refused before any cipher work.
    if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
    return RunCipher(key, iv, cipher, false);
}

std::optional<Crypto::Bytes> Crypto::Aes256CbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain) {
    // The IV is not put in the result, so the caller must keep it for decryption.
    return RunCipher(key, iv, plain, true);
}
