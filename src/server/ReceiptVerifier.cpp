/*
 * Decides whether a store receipt proves a given transaction. Check works from the outside in: it
 * needs a loaded key, parses the outer object, verifies the signature over the payload text, and
 * only then parses that text and compares the ids. The first failing step ends the check with its
 * own code: 503 without a key, 400 for malformed input, 403 for a bad signature and 422 for an id
 * mismatch.
 */
#include "server/ReceiptVerifier.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::json;

// Strict Base64: the standard alphabet, padded to a multiple of four, padding only at the end.
bool DecodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                     c == '/';
        if (c == '=') {
            // The length is at least 4 here, so the subtraction cannot wrap. "=" may stand only in
            // the last two places, and the branch below refuses a letter after it, as in "ab=c".
            if (i < text.size() - 2) return false;
            ++padding;
        } else if (!alpha || padding > 0) {
            return false;
        }
    }
    out.resize(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" yields 3, and taking off the 2 padding
    // characters leaves the single real byte.
    if (n < 0 || static_cast<std::size_t>(n) < padding) return false;
    out.resize(static_cast<std::size_t>(n) - padding);
    return true;
}

ReceiptCheck Refuse(int code, std::string reason) {
    ReceiptCheck c;
    c.Code = code;
    c.Reason = std::move(reason);
    return c;
}

// Null when the key is missing or its value is not a string. The pointer refers into `obj` and is
// valid only as long as that object is.
const Json* StringField(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return (it != obj.end() && it->is_string()) ? &*it : nullptr;
}

}  // namespace

ReceiptVerifier::ReceiptVerifier() = default;

ReceiptVerifier::~ReceiptVerifier() {
    EVP_PKEY_free(_key);
}

std::string ReceiptVerifier::LoadPublicKeyPem(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) return "out of memory";
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key == nullptr) return "not a PEM public key";
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key) < 2048) {
        EVP_PKEY_free(key);
        return "the store key must be RSA of at least 2048 bits";
    }
    // The old key is released only once the new one has passed, so a failed load leaves the
    // previous key in use. Loading must not run alongside Check, which reads the key without a
    // lock.
    EVP_PKEY_free(_key);
    _key = key;
    return "";
}

bool ReceiptVerifier::VerifySignature(const std::string& payload, const std::string& signature) const {
    std::vector<unsigned char> sig;
    if (!DecodeBase64(signature, sig)) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr) return false;
    // Both calls report success as exactly 1; errors may be negative, so a plain truth test would
    // accept them. The key must not be null, which Check ensures.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, _key) == 1 &&
              EVP_DigestVerify(ctx, sig.data(), sig.size(),
                               reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

ReceiptCheck ReceiptVerifier::Check(const std::string& transactionId, const std::string& receipt) const {
    if (_key == nullptr) return Refuse(503, "the store's public key is not configured");
    // With exceptions switched off, bad JSON gives a discarded value instead of throwing.
    Json outer = Json::parse(receipt, nullptr, false);
    if (outer.is_discarded() || !outer.is_object()) return Refuse(400, "receipt is not a JSON object");
    const Json* store = StringField(outer, "Store");
    if (store == nullptr) return Refuse(400, "receipt has no Store");
    if (store->get<std::string>() != _storeName) return Refuse(400, "receipt is from another store");
    const Json* outerId = StringField(outer, "TransactionID");
    const Json* payload = StringField(outer, "Payload");
    const Json* signature = StringField(outer, "Signature");
    if (outerId == nullptr || payload == nullptr || signature == nullptr) {
        return Refuse(400, "receipt lacks TransactionID, Payload or Signature");
    }
    // Verified on the string as received, because writing the JSON out again could change its
    // bytes.
    if (!VerifySignature(payload->get_ref<const std::string&>(), signature->get_ref<const std::string&>())) {
        return Refuse(403, "receipt signature does not verify");
    }
    Json inner = Json::parse(payload->get_ref<const std::string&>(), nullptr, false);
    if (inner.is_discarded() || !inner.is_object()) return Refuse(400, "purchase text is not a JSON object");
    const Json* orderId = StringField(inner, "orderId");
    const Json* productId = StringField(inner, "productId");
    const Json* token = StringField(inner, "purchaseToken");
    auto time = inner.find("purchaseTime");
    if (orderId == nullptr || productId == nullptr || token == nullptr || time == inner.end() ||
        !time->is_number_integer()) {
        return Refuse(400, "purchase text lacks orderId, productId, purchaseTime or purchaseToken");
    }
    // The outer TransactionID lies outside the signed text, so the signed order id has to match as
    // well.
    if (orderId->get<std::string>() != transactionId || outerId->get<std::string>() != transactionId) {
        return Refuse(422, "order id does not match transactionId");
    }
    ReceiptCheck ok;
    ok.Code = 200;
    ok.ProductId = productId->get<std::string>();
    ok.PurchaseTimeMs = time->get<std::int64_t>();
    ok.PurchaseToken = token->get<std::string>();
    return ok;
}
