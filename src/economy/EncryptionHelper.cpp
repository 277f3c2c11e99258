/*
 * Turns a stored cipher text back into UTF-8 through a chain of steps: Base64 decoding, key
 * derivation, AES decryption and text conversion. A step that fails ends the call with nullopt, so
 * no partial text comes out. The passphrase and salt are read from the current PersistenceSettings
 * on each call, and nothing is kept between calls.
 */
#include "economy/EncryptionHelper.h"

#include <algorithm>
#include <cstdint>

#include "economy/PersistenceSettings.h"
#include "platform/crypto/Crypto.h"

namespace {
// These sizes and the count must match those the stored texts were written with; another count
// derives another key.
constexpr int PBKDF2_ITERATIONS = 1000;
constexpr size_t KEY_BYTES = 32;
constexpr size_t IV_BYTES = 16;

// Picks one to four bytes by size: U+20AC takes the three-byte branch and becomes E2 82 AC.
// Surrogates are not refused here, so the caller has to combine them first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::optional<std::string> Utf16LeToUtf8(const Crypto::Bytes& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t unit = bytes[i] | (static_cast<std::uint32_t>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            std::uint32_t low = bytes[i + 2] | (static_cast<std::uint32_t>(bytes[i + 3]) << 8);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}
}  // namespace

std::optional<std::string> EncryptionHelper::Decrypt(const std::string& cipherText) {
    std::string text = cipherText;
    // Stored texts travelled through URL-style encodings that turned '+' into ' '.
    std::replace(text.begin(), text.end(), ' ', '+');
    auto cipher = Crypto::Base64Decode(text);
    if (!cipher) return std::nullopt;
    const PersistenceSettings& settings = PersistenceSettings::Current();
    // One run yields 48 bytes: the first 32 are the key and the last 16 the IV.
    auto derived = Crypto::Pbkdf2HmacSha1(settings.LegacyPassPhrase, settings.LegacySalt, PBKDF2_ITERATIONS,
                                          KEY_BYTES + IV_BYTES);
    if (!derived) return std::nullopt;
    Crypto::Bytes key(derived->begin(), derived->begin() + KEY_BYTES);
    Crypto::Bytes iv(derived->begin() + KEY_BYTES, derived->end());
    auto plain = Crypto::Aes256CbcDecrypt(key, iv, *cipher);
    if (!plain) return std::nullopt;
    return Utf16LeToUtf8(*plain);
}
