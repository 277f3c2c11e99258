#pragma once
// The store purchasing service as the game reaches it: the product catalogue is registered once at
// initialisation, purchases are started by product id, every delivered purchase (new, deferred,
// delivered again or restored) goes to the listener's ProcessPurchase, which answers complete or
// pending; a pending purchase stays with the store (and is delivered again at the next start) until
// it is confirmed. Answers arrive on the main thread, during `Poll`.

#include <functional>
#include <string>
#include <vector>

enum class StoreProductType { Consumable, NonConsumable, Subscription };

struct StoreProductDefinition {
    std::string Id;
    StoreProductType Type = StoreProductType::Consumable;
};

/// A product as the store describes it after initialisation.
struct StoreProduct {
    std::string Id;
    StoreProductType Type = StoreProductType::Consumable;
    std::string Title;
    std::string Description;
    /// The price as the player's store writes it ("$0.99", "0,99 €").
    std::string LocalizedPriceString;
    double LocalizedPrice = 0.0;
    std::string IsoCurrencyCode;
    bool AvailableToPurchase = true;
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

/// One delivery of a purchase.
struct StorePurchase {
    StoreProduct Product;
    std::string TransactionId;
    /// The store's receipt (for the stand-in: the signed receipt JSON text).
    std::string Receipt;
    /// The payment is still pending (deferred); the store delivers it again when it completes.
    bool Deferred = false;
};

enum class PurchaseProcessingResult { Complete, Pending };

/// Receives the store's answers; one listener, set at initialisation.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(const std::vector<StoreProduct>& products) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
    /// The same failure with the store's own description.
    virtual void OnPurchaseFailedDetailed(const StoreProduct& product, PurchaseFailureReason reason,
                                          const std::string& message) = 0;
};

class StorePurchasingService {
public:
    virtual ~StorePurchasingService() = default;

    /// Registers the catalogue and starts the store; the listener hears OnInitialized or
    /// OnInitializeFailed once, and then every purchase the store delivers.
    virtual void Initialize(StoreListener* listener,
                            const std::vector<StoreProductDefinition>& catalogue) = 0;
    virtual bool IsInitialized() const = 0;
    /// Starts a purchase of a registered product; the answer is a delivery or a failure.
    virtual void InitiatePurchase(const std::string& productId) = 0;
    /// Finishes a purchase the listener answered as pending.
    virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
    /// Delivers every non-consumable the player owns again; `done(ok)` follows the deliveries.
    virtual void RestoreTransactions(std::function<void(bool ok)> done) = 0;
    /// Delivers whatever answers are due; the owner calls it every frame.
    virtual void Poll() = 0;
};
