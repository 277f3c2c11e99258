#pragma once
// The store listener: registers the product catalogue with the store purchasing service, and passes
// the store's results on as static events. Each delivered purchase is answered pending and raised
// 0.1 s later, through the component that runs its timed steps; the purchase controller confirms it
// once the grant is on disk.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/services/StorePurchasingService.h"
#include "services/PurchaseRestorer.h"

class Component;

class IAPManager : public StoreListener {
public:
    /// Seconds between the store's delivery and the fulfilment.
    static constexpr float PROCESS_DELAY = 0.1f;

    static inline Event<const std::vector<StoreProduct>&> ProductsInitialized;
    static inline Event<const StorePurchase&> OnProcessPurchase;
    static inline Event<> PurchaseFailed;
    /// True while a restore asked for from the menu settings is being processed (one flag with the
    /// settings screens' `PurchaseRestorer::IsRestoreTransactionsTriggered`).
    static inline bool& IsRestoreTransactionsTriggered = PurchaseRestorer::IsRestoreTransactionsTriggered;

    /// The 14 products registered with the store, in catalogue order.
    static const std::vector<StoreProductDefinition>& Catalogue();

    /// Registers the catalogue with `service` and starts its initialisation; `runner` runs the timed
    /// steps and ends them when it goes.
    IAPManager(std::shared_ptr<StorePurchasingService> service, Component* runner);
    ~IAPManager() override;
    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

    bool IsInitialized() const { return _initialized; }
    /// The store's products once initialised, else empty.
    const std::vector<StoreProduct>& Products() const { return _products; }
    const StoreProduct* FindProduct(const std::string& productId) const;
    StorePurchasingService* Controller() const { return _initialized ? _service.get() : nullptr; }

    void BuyProduct(const std::string& productId);
    void RestoreTransactions();
    void ConfirmPendingPurchase(const std::string& transactionId);

    // StoreListener
    void OnInitialized(const std::vector<StoreProduct>& products) override;
    void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override;
    PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override;
    void OnPurchaseFailedDetailed(const StoreProduct& product, PurchaseFailureReason reason,
                                  const std::string& message) override;

private:
    std::shared_ptr<StorePurchasingService> _service;
    Component* _runner = nullptr;
    bool _initialized = false;
    std::vector<StoreProduct> _products;
};
