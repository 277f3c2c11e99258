#include "services/IAPManager.h"

#include "platform/core/Component.h"
#include "platform/log/Log.h"
#include "platform/services/ProductCatalogue.h"

const std::vector<StoreProductDefinition>& IAPManager::Catalogue() {
    static const std::vector<StoreProductDefinition> CATALOGUE = [] {
        std::vector<StoreProductDefinition> registered;
        for (const CatalogueProduct& p : ProductCatalogue::Shipped().Products)
            if (p.Registered) registered.push_back({p.Id, p.Type});
        return registered;
    }();
    return CATALOGUE;
}

IAPManager::IAPManager(std::shared_ptr<StorePurchasingService> service, Component* runner)
    : _service(std::move(service)), _runner(runner) {
    if (_service) _service->Initialize(this, Catalogue());
}

IAPManager::~IAPManager() = default;

const StoreProduct* IAPManager::FindProduct(const std::string& productId) const {
    for (const StoreProduct& product : _products)
        if (product.Id == productId) return &product;
    return nullptr;
}

void IAPManager::BuyProduct(const std::string& productId) {
    if (StorePurchasingService* store = Controller()) store->InitiatePurchase(productId);
}

void IAPManager::RestoreTransactions() {
    // What the store answers is not looked at: restored purchases come as deliveries.
    if (StorePurchasingService* store = Controller()) store->RestoreTransactions(nullptr);
}

void IAPManager::ConfirmPendingPurchase(const std::string& transactionId) {
    if (_service) _service->ConfirmPendingPurchase(transactionId);
}

void IAPManager::OnInitialized(const std::vector<StoreProduct>& products) {
    Log::Info("IAPManager: OnInitialized");
    _initialized = true;
    _products = products;
    Log::Info("Products length: " + std::to_string(_products.size()));
    ProductsInitialized.Raise(_products);
}

void IAPManager::OnInitializeFailed(InitializationFailureReason, const std::string& message) {
    // Not handled: the store stays unavailable for this run of the app.
    Log::Warning("IAPManager: initialisation failed: " + message);
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const StorePurchase& purchase) {
    if (purchase.Deferred) {
        Log::Info("IAPManager: purchase " + purchase.TransactionId + " is deferred");
        return PurchaseProcessingResult::Pending;
    }
    // Pending until fulfilled: the purchase controller confirms it once the grant is on disk, so a
    // kill before then leaves the store to deliver it again.
    if (_runner) {
        _runner->Delay(PROCESS_DELAY, [purchase] { OnProcessPurchase.Raise(purchase); });
    } else {
        OnProcessPurchase.Raise(purchase);
    }
    return PurchaseProcessingResult::Pending;
}

void IAPManager::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
    Log::Info("IAPManager: purchase of " + product.Id + " failed: " + PurchaseFailureReasonName(reason));
    PurchaseFailed.Raise();
}

void IAPManager::OnPurchaseFailedDetailed(const StoreProduct&, PurchaseFailureReason, const std::string&) {
    // Not handled: the plain failure above has already been passed on.
}
