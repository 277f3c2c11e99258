/*
 * Builds the signed receipt text and checks one on the way back in. Sign puts the inner purchase
 * text into the outer object as a string, so the bytes that were signed survive the outer object's
 * own escaping and parsing. Verify undoes this from the outside in and stops at the first failed
 * check with its reason; the purchase fields are filled in only when every check has held.
 */
#include "platform/services/StoreReceipt.h"

#include <nlohmann/json.hpp>

#include "platform/crypto/RsaKeyPair.h"

namespace {
using Json = nlohmann::ordered_json;

// Invalid UTF-8 in a field is replaced with U+FFFD; with the library's default handler the dump
// would throw.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Null when the member is missing or not a string. The pointer leads into `object`, so it must not
// outlive it.
const Json* TextField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

StoreReceipt::Check Refuse(std::string reason) {
    StoreReceipt::Check check;
    check.Reason = std::move(reason);
    return check;
}
}  // namespace

// The ordered JSON type keeps members in insertion order, so moving these lines changes the text
// that gets signed.
std::string StoreReceipt::PayloadText() const {
    Json inner;
    inner["orderId"] = TransactionId;
    inner["productId"] = ProductId;
    inner["purchaseTime"] = PurchaseTimeMs;
    inner["purchaseToken"] = PurchaseToken;
    return Dump(inner);
}

std::string StoreReceipt::Sign(const RsaKeyPair& key) const {
    const std::string payload = PayloadText();
    auto signature = key.SignBase64(payload);
    if (!signature) return {};
    Json outer;
    outer["Store"] = STORE_NAME;
    outer["TransactionID"] = TransactionId;
    outer["Payload"] = payload;
    outer["Signature"] = *signature;
    return Dump(outer);
}

StoreReceipt::Check StoreReceipt::Verify(const std::string& receipt, const std::string& publicPem) {
    // With exceptions turned off, malformed text comes back as a discarded value.
    const Json outer = Json::parse(receipt, nullptr, false);
    if (outer.is_discarded() || !outer.is_object()) return Refuse("the receipt is not a JSON object");
    const Json* store = TextField(outer, "Store");
    if (!store) return Refuse("the receipt names no store");
    if (store->get_ref<const std::string&>() != STORE_NAME)
        return Refuse("the receipt is from another store");
    const Json* id = TextField(outer, "TransactionID");
    const Json* payload = TextField(outer, "Payload");
    const Json* signature = TextField(outer, "Signature");
    if (!id || !payload || !signature) return Refuse("the receipt lacks TransactionID, Payload or Signature");
    std::string error;
    // The signature is checked over the payload as received, before it is parsed; dumping it again
    // could change spacing or escapes and break the match.
    if (!RsaKeyPair::Verify(publicPem, payload->get_ref<const std::string&>(),
                            signature->get_ref<const std::string&>(), &error))
        return Refuse(error);
    const Json inner = Json::parse(payload->get_ref<const std::string&>(), nullptr, false);
    if (inner.is_discarded() || !inner.is_object()) return Refuse("the purchase text is not a JSON object");
    const Json* orderId = TextField(inner, "orderId");
    const Json* productId = TextField(inner, "productId");
    const Json* token = TextField(inner, "purchaseToken");
    auto time = inner.find("purchaseTime");
    if (!orderId || !productId || !token || time == inner.end() || !time->is_number_integer())
        return Refuse("the purchase text lacks orderId, productId, purchaseTime or purchaseToken");
    // The outer TransactionID lies outside the signed text, so it counts only when it equals the
    // signed order id.
    if (orderId->get_ref<const std::string&>() != id->get_ref<const std::string&>())
        return Refuse("the order id is not the receipt's transaction id");
    Check ok;
    ok.Valid = true;
    ok.Purchase.TransactionId = orderId->get<std::string>();
    ok.Purchase.ProductId = productId->get<std::string>();
    ok.Purchase.PurchaseTimeMs = time->get<std::int64_t>();
    ok.Purchase.PurchaseToken = token->get<std::string>();
    return ok;
}
