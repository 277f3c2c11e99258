#pragma once
// An RSA key pair over OpenSSL's EVP interfaces: made fresh (2048 bits), read from and written to
// PEM text, used to sign with SHA-256 (PKCS#1 v1.5); the public half verifies. Reading a key that
// is not a sound RSA private key of at least 2048 bits fails, so a damaged key file is noticed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class RsaKeyPair {
public:
    static constexpr int BITS = 2048;

    RsaKeyPair(RsaKeyPair&&) noexcept;
    RsaKeyPair& operator=(RsaKeyPair&&) noexcept;
    ~RsaKeyPair();

    /// A new key pair of BITS bits; nullopt when OpenSSL cannot make one.
    [[nodiscard]] static std::optional<RsaKeyPair> Generate();
    /// Reads a PEM private key (PKCS#8 or traditional); nullopt, with the reason in `error`, when it
    /// is not a consistent RSA key of at least BITS bits.
    [[nodiscard]] static std::optional<RsaKeyPair> FromPrivatePem(std::string_view pem,
                                                                  std::string* error = nullptr);

    /// PKCS#8 PEM of the private key.
    [[nodiscard]] std::string PrivatePem() const;
    /// SubjectPublicKeyInfo PEM ("-----BEGIN PUBLIC KEY-----"), what a backend verifies with.
    [[nodiscard]] std::string PublicPem() const;
    /// Base64 of the RSA-SHA256 signature over exactly `data`; nullopt when signing fails.
    [[nodiscard]] std::optional<std::string> SignBase64(std::string_view data) const;

    /// Whether `signatureBase64` is a valid RSA-SHA256 signature over exactly `data` by the holder
    /// of `publicPem`. False for a key that is not an RSA public key of at least BITS bits and for
    /// signatures that are not strict Base64; `error` says which.
    [[nodiscard]] static bool Verify(std::string_view publicPem, std::string_view data,
                                     std::string_view signatureBase64, std::string* error = nullptr);

private:
    struct Key;
    explicit RsaKeyPair(std::unique_ptr<Key> key);
    std::unique_ptr<Key> _key;
};
