#pragma once
// The receipt of the stand-in store, as the game receives it and a backend checks it: a JSON object
// {"Store","TransactionID","Payload","Signature"} whose Payload is the inner purchase text
// {"orderId","productId","purchaseTime","purchaseToken"} and whose Signature is the Base64 RSA-SHA256
// signature over exactly that text, so rewriting the outer object never breaks it.

#include <cstdint>
#include <string>

class RsaKeyPair;

struct StoreReceipt {
    static constexpr const char* STORE_NAME = "VelmoraStandInStore";

    std::string TransactionId;
    std::string ProductId;
    std::int64_t PurchaseTimeMs = 0;
    std::string PurchaseToken;

    /// The inner purchase text, members in the fixed order.
    std::string PayloadText() const;
    /// The whole receipt signed with `key`; "" when signing fails.
    std::string Sign(const RsaKeyPair& key) const;

    struct Check;
    /// Checks `receipt` against the store's public key (PEM): the outer object names our store and
    /// carries the payload and signature texts, the signature verifies over the exact payload, and the
    /// payload is a purchase record whose order id is the outer transaction id. Extra outer members
    /// (such as "Subscription") are allowed.
    static Check Verify(const std::string& receipt, const std::string& publicPem);
};

/// The outcome of checking a receipt text.
struct StoreReceipt::Check {
    bool Valid = false;
    std::string Reason;  ///< why it was refused; empty when valid
    StoreReceipt Purchase;
};
