// Receipts of the stand-in store: a good one passes; a changed byte, another key, a mismatched order
// or a malformed receipt is refused with its reason.

#include <openssl/ec.h>

#include "ServerTestSupport.h"

using namespace servertest;

namespace {

// One verifier shared by the tests that need a loaded key, set up on first use. LoadPublicKeyPem
// returns an error text, so empty means success. The outcome is kept and checked on every call, so
// a failed load is reported in each test that relies on it.
ReceiptVerifier& Verifier() {
    static ReceiptVerifier v;
    static bool loaded = [] {
        v.SetStoreName("VelmoraStandInStore");
        return v.LoadPublicKeyPem(StoreKey::Shared().PublicPem()).empty();
    }();
    EXPECT_TRUE(loaded);
    return v;
}

// TransactionId is what the caller claims to have bought; the receipt carries its own id outside
// and an order id inside the signed text. Reason is a part of the expected message, not the whole
// of it.
struct RefusalCase {
    const char* Name;
    std::string TransactionId;
    std::string Receipt;
    int Code;
    const char* Reason;
};

}  // namespace

TEST(ReceiptVerifierTest, AcceptsTheStoreReceiptWithTheGameAddedSubscriptionKey) {
    std::string receipt = SignedReceipt("GPA.1", "velmora.gem1");
    // Makes sure the extra key is really in the receipt, or its acceptance would prove nothing
    // about that key.
    ASSERT_NE(receipt.find("\"Subscription\":false"), std::string::npos);
    ReceiptCheck c = Verifier().Check("GPA.1", receipt);
    EXPECT_EQ(c.Code, 200) << c.Reason;
    EXPECT_EQ(c.ProductId, "velmora.gem1");
    EXPECT_EQ(c.PurchaseTimeMs, 1'700'000'000'000);
    EXPECT_EQ(c.PurchaseToken, "token-1");
}

TEST(ReceiptVerifierTest, RefusesTamperedForeignAndMalformedReceipts) {
    const StoreKey& key = StoreKey::Shared();
    const std::string payload = PurchaseText("GPA.2", "velmora.gem1");
    // The signature covers the exact payload text, so even a harmless rewrite of the JSON would
    // need a new one.
    const std::string signature = key.Sign(payload);
    std::string oneByte = payload;
    // The digit sits three characters after the start of "gem1".
    oneByte[oneByte.find("gem1") + 3] = '6';  // velmora.gem6 for the price of a gem1
    std::string flippedSignature = signature;
    // Swapping between A and B guarantees a change and keeps the text valid Base64, so it is the
    // signature comparison that has to fail.
    flippedSignature[10] = flippedSignature[10] == 'A' ? 'B' : 'A';
    const std::string otherOrder = PurchaseText("GPA.other", "velmora.gem1");
    const std::string notJson = "not a purchase";
    // Signed again below, so the check gets past the signature and reaches the type of the field.
    nlohmann::ordered_json wrongTime = Json::parse(payload);
    wrongTime["purchaseTime"] = "yesterday";
    const std::string wrongTimeText = wrongTime.dump();

    // The codes group the causes: 403 for a signature that does not match, 422 for ids that
    // disagree, 400 for a receipt of the wrong shape or store. Cases for the later checks carry a
    // valid signature, since a bad one would end in 403 first.
    const RefusalCase cases[] = {
        {"one byte of the purchase text changed", "GPA.2", Receipt("GPA.2", oneByte, signature), 403,
         "signature"},
        {"signed by another key", "GPA.2", Receipt("GPA.2", payload, StoreKey::Other().Sign(payload)), 403,
         "signature"},
        {"signature changed", "GPA.2", Receipt("GPA.2", payload, flippedSignature), 403, "signature"},
        {"signature not Base64", "GPA.2", Receipt("GPA.2", payload, "%%%%"), 403, "signature"},
        {"empty signature", "GPA.2", Receipt("GPA.2", payload, ""), 403, "signature"},
        {"order id is another transaction", "GPA.other", Receipt("GPA.other", payload, signature), 422,
         "order id"},
        {"signed purchase of another order", "GPA.2", Receipt("GPA.2", otherOrder, key.Sign(otherOrder)), 422,
         "order id"},
        {"outer transaction id differs", "GPA.2", Receipt("GPA.3", payload, signature), 422, "order id"},
        {"receipt is not JSON", "GPA.2", "{\"Store\":", 400, "not a JSON object"},
        {"receipt is an array", "GPA.2", "[1,2]", 400, "not a JSON object"},
        {"another store", "GPA.2",
         Json({{"Store", "Elsewhere"},
               {"TransactionID", "GPA.2"},
               {"Payload", payload},
               {"Signature", signature}})
             .dump(),
         400, "another store"},
        {"no payload", "GPA.2",
         Json({{"Store", "VelmoraStandInStore"}, {"TransactionID", "GPA.2"}, {"Signature", signature}})
             .dump(),
         400, "lacks"},
        {"payload is a number", "GPA.2",
         Json({{"Store", "VelmoraStandInStore"},
               {"TransactionID", "GPA.2"},
               {"Payload", 5},
               {"Signature", signature}})
             .dump(),
         400, "lacks"},
        {"signed text is not JSON", "GPA.2", Receipt("GPA.2", notJson, key.Sign(notJson)), 400,
         "not a JSON object"},
        {"purchase time is text", "GPA.2", Receipt("GPA.2", wrongTimeText, key.Sign(wrongTimeText)), 400,
         "lacks"},
    };
    for (const RefusalCase& c : cases) {
        ReceiptCheck r = Verifier().Check(c.TransactionId, c.Receipt);
        EXPECT_EQ(r.Code, c.Code) << c.Name << ": " << r.Reason;
        EXPECT_NE(r.Reason.find(c.Reason), std::string::npos) << c.Name << ": " << r.Reason;
        // A refusal must not name a product, so a caller cannot take one from it.
        EXPECT_TRUE(r.ProductId.empty()) << c.Name;
    }
}

TEST(ReceiptVerifierTest, KeyMustBeAnRsaPublicKeyOfAtLeast2048Bits) {
    // A verifier of its own, because the shared one already has a key.
    ReceiptVerifier v;
    EXPECT_FALSE(v.LoadPublicKeyPem("garbage").empty());
    EXPECT_FALSE(v.HasKey());

    EVP_PKEY* small = EVP_RSA_gen(1024);
    EVP_PKEY* ec = EVP_EC_gen("P-256");
    // One key is RSA but too short; the other is an elliptic curve key, refused for its kind.
    for (EVP_PKEY* key : {small, ec}) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        // The data pointer belongs to the BIO, so the text is copied into a string before the BIO
        // is freed.
        EXPECT_FALSE(v.LoadPublicKeyPem(std::string(data, static_cast<std::size_t>(n))).empty());
        BIO_free(bio);
        EVP_PKEY_free(key);
    }
    EXPECT_FALSE(v.HasKey());
    // Without a key nothing verifies, and the answer says the server is not set up.
    EXPECT_EQ(v.Check("GPA.1", SignedReceipt("GPA.1", "velmora.gem1")).Code, 503);
}
