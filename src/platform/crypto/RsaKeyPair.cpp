/*
 * Makes, loads, writes out and uses RSA keys through OpenSSL. A pair comes from key generation or
 * from PEM text that passes type, size and consistency checks, and then lives in one heap-held
 * Key, which signing and the PEM writers read. Verification needs no pair: it builds a temporary
 * public key from text on each call. Smart pointers with matching deleters hold the OpenSSL
 * objects, so the early returns free them.
 */
#include "platform/crypto/RsaKeyPair.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "platform/crypto/Crypto.h"

// Owner of the OpenSSL key, defined here so that the header needs no OpenSSL types. EVP_PKEY_free
// accepts null, so a Key that was never filled can be destroyed.
struct RsaKeyPair::Key {
    EVP_PKEY* Pkey = nullptr;
    ~Key() { EVP_PKEY_free(Pkey); }
};

namespace {
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

// The BIO reads straight from the caller's characters without copying them, so `text` must outlive
// it.
BioPtr ReadBio(std::string_view text) {
    return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// The memory still belongs to the BIO, so the text is copied out before the BIO is freed.
std::string DrainBio(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return length > 0 && data ? std::string(data, static_cast<size_t>(length)) : std::string();
}

bool IsUsableRsa(EVP_PKEY* key) {
    return EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA && EVP_PKEY_get_bits(key) >= RsaKeyPair::BITS;
}

void Say(std::string* error, const char* what) {
    if (error) *error = what;
}
}  // namespace

RsaKeyPair::RsaKeyPair(std::unique_ptr<Key> key) : _key(std::move(key)) {}
// The moves and the destructor are defaulted here because unique_ptr needs the complete Key to
// delete it. A moved-from pair has a null `_key`, so it may only be assigned to or destroyed.
RsaKeyPair::RsaKeyPair(RsaKeyPair&&) noexcept = default;
RsaKeyPair& RsaKeyPair::operator=(RsaKeyPair&&) noexcept = default;
RsaKeyPair::~RsaKeyPair() = default;

std::optional<RsaKeyPair> RsaKeyPair::Generate() {
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), BITS) != 1)
        return std::nullopt;
    EVP_PKEY* made = nullptr;
    if (EVP_PKEY_keygen(ctx.get(), &made) != 1 || !made) return std::nullopt;
    auto key = std::make_unique<Key>();
    key->Pkey = made;
    return RsaKeyPair(std::move(key));
}

std::optional<RsaKeyPair> RsaKeyPair::FromPrivatePem(std::string_view pem, std::string* error) {
    BioPtr bio = ReadBio(pem);
    if (!bio) return Say(error, "out of memory"), std::nullopt;
    std::unique_ptr<EVP_PKEY, PkeyDeleter> read(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!read) return Say(error, "not a PEM private key"), std::nullopt;
    if (!IsUsableRsa(read.get())) return Say(error, "not an RSA key of 2048 bits or more"), std::nullopt;
    // A changed digit inside a well-formed key still parses; the consistency check catches it.
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> check(EVP_PKEY_CTX_new(read.get(), nullptr));
    if (!check || EVP_PKEY_private_check(check.get()) != 1 || EVP_PKEY_pairwise_check(check.get()) != 1)
        return Say(error, "the key's numbers do not agree"), std::nullopt;
    auto key = std::make_unique<Key>();
    // Ownership passes to Key; release() keeps `read` from freeing the same key a second time.
    key->Pkey = read.release();
    return RsaKeyPair(std::move(key));
}

std::string RsaKeyPair::PrivatePem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // With a null cipher the PEM text comes out unencrypted, so whoever holds the string holds the
    // private key.
    if (!bio ||
        PEM_write_bio_PKCS8PrivateKey(bio.get(), _key->Pkey, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    return DrainBio(bio.get());
}

std::string RsaKeyPair::PublicPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), _key->Pkey) != 1) return {};
    return DrainBio(bio.get());
}

std::optional<std::string> RsaKeyPair::SignBase64(std::string_view data) const {
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, _key->Pkey) != 1)
        return std::nullopt;
    size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Signing takes two calls: with a null buffer OpenSSL only reports the room needed, then the
    // second call fills the buffer and sets `length` to the bytes written. A 2048-bit key gives
    // 256 bytes, which is 344 characters of Base64.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1) return std::nullopt;
    Crypto::Bytes signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, bytes, data.size()) != 1) return std::nullopt;
    signature.resize(length);
    return Crypto::Base64Encode(signature);
}

bool RsaKeyPair::Verify(std::string_view publicPem, std::string_view data, std::string_view signatureBase64,
                        std::string* error) {
    BioPtr bio = ReadBio(publicPem);
    if (!bio) return Say(error, "out of memory"), false;
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key) return Say(error, "not a PEM public key"), false;
    if (!IsUsableRsa(key.get())) return Say(error, "the public key is not RSA of 2048 bits or more"), false;
    std::optional<Crypto::Bytes> signature = Crypto::Base64Decode(signatureBase64);
    if (!signature || signature->empty()) return Say(error, "the signature is not Base64"), false;
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return Say(error, "the verifier could not start"), false;
    // Only 1 means a match; OpenSSL returns 0 or a negative number for a mismatch or an error, and
    // both count as false here.
    const bool ok = EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    if (!ok) Say(error, "the signature does not match the purchase text");
    return ok;
}
