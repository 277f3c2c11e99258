#pragma once
// Checks a store receipt: the outer object names our store and carries the inner purchase text and
// its RSA-SHA256 signature (Base64); the signature must verify with the store's public key over the
// exact bytes of the inner text, whose order id must be the transaction id.

#include <cstdint>
#include <memory>
#include <string>

struct evp_pkey_st;

/// The outcome of a check: Code 200 with the purchase's fields, or the refusal code and its reason.
struct ReceiptCheck {
    int Code = 0;
    std::string Reason;
    std::string ProductId;
    std::int64_t PurchaseTimeMs = 0;
    std::string PurchaseToken;
};

class ReceiptVerifier {
public:
    ReceiptVerifier();
    ~ReceiptVerifier();
    ReceiptVerifier(const ReceiptVerifier&) = delete;
    ReceiptVerifier& operator=(const ReceiptVerifier&) = delete;

    /// Loads the store's public key (PEM, SubjectPublicKeyInfo, RSA of at least 2048 bits); returns an
    /// error text, empty when the key is usable.
    std::string LoadPublicKeyPem(const std::string& pem);
    bool HasKey() const { return _key != nullptr; }
    void SetStoreName(std::string name) { _storeName = std::move(name); }

    /// Checks `receipt` (the JSON text the game sends) for `transactionId`. Thread-safe. Whether the
    /// product is one we sell is the caller's question.
    ReceiptCheck Check(const std::string& transactionId, const std::string& receipt) const;

private:
    bool VerifySignature(const std::string& payload, const std::string& signature) const;

    evp_pkey_st* _key = nullptr;
    std::string _storeName;
};
