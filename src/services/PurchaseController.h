#pragma once
// In-app purchases for the whole app: waits for the gaming-services core, then creates the store
// listener (IAPManager); grants what each delivered purchase buys through the profile, exactly once
// per store transaction; announces success and failure to the screens; and hands each new purchase
// to receipt verification. Also the restore the settings screens reach as a PurchaseRestorer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "services/PurchaseRestorer.h"
#include "services/StoreId.h"

class IAPManager;
class ProductCatalogue;
class ServicesCoreController;
class StorePurchasingService;
class TrackingController;
class UserController;
struct StoreProduct;
struct StorePurchase;

class PurchaseController : public Component, public PurchaseRestorer {
public:
    // The products the game names, by their slot in the product catalogue (data/products.json).
    static constexpr StoreId STORE_ID_GAME_SPEED{"GameSpeed"};
    static constexpr StoreId STORE_ID_GAME_SPEEDX3{"GameSpeedX3"};
    static constexpr StoreId STORE_ID_STARTER_PACK{"StarterPack"};
    static constexpr StoreId STORE_ID_EPIC_PACK{"EpicPack"};
    static constexpr StoreId STORE_ID_REMOVE_ADS{"RemoveAds"};
    static constexpr StoreId STORE_ID_GEM_1{"Gem1"};
    static constexpr StoreId STORE_ID_GEM_2{"Gem2"};
    static constexpr StoreId STORE_ID_GEM_3{"Gem3"};
    static constexpr StoreId STORE_ID_GEM_4{"Gem4"};
    static constexpr StoreId STORE_ID_GEM_5{"Gem5"};
    static constexpr StoreId STORE_ID_GEM_6{"Gem6"};
    static constexpr StoreId STORE_ID_TICKET_1{"Ticket1"};
    static constexpr StoreId STORE_ID_TICKET_2{"Ticket2"};
    static constexpr StoreId STORE_ID_TICKET_3{"Ticket3"};
    static constexpr StoreId STORE_ID_TICKET_4{"Ticket4"};
    /// Seconds between two looks at the gaming-services core while it is not ready.
    static constexpr float SERVICES_CORE_POLL = 2.0f;

    /// What fulfilment gives for a product, from its catalogue entry.
    struct Grant {
        std::string ProductId;
        /// The profile's owned flag it sets ("GameSpeed", "StarterPack" ...), "" for none.
        std::string Owns;
        std::int32_t Gems = 0;
        std::int32_t Tickets = 0;
        /// Gems and tickets of a non-consumable are not given again when it is restored.
        bool GemsOnlyWhenBought = false;
    };
    /// Every product fulfilment knows: the 14 of the store's catalogue and the remove-ads product.
    static const std::vector<Grant>& Grants();
    static const Grant* FindGrant(const std::string& productId);
    /// What in `catalogue` this controller cannot work with: a slot it names that is missing, an owned
    /// flag it does not know. Empty when the catalogue fits (the data check reports the rest).
    static std::vector<std::string> CatalogueProblems(const ProductCatalogue& catalogue);

    static inline Event<> ProductsReady;
    static inline Event<> PurchaseFailed;
    static inline Event<std::string> PurchaseSuccessful;
    // Declared for listeners; nothing raises them.
    static inline Event<> DailyBundlePurchased;
    static inline Event<> IAPRevenueGenerated;
    /// Set when the speed product is bought (not restored) in this run of the app; the store page
    /// keeps the triple-speed offer hidden until the next start.
    static inline bool IsGameSpeedBoughtThisSession = false;

    /// Purchases are verified through `tracking`, granted through `user`, and the store waits for
    /// `servicesCore`.
    PurchaseController(TrackingController& tracking, UserController& user,
                       ServicesCoreController& servicesCore);
    ~PurchaseController() override;

    /// The store purchasing service the IAPManager will register with.
    void SetService(std::shared_ptr<StorePurchasingService> service) { _service = std::move(service); }
    StorePurchasingService* Service() const { return _service.get(); }

    bool IsInitialized() const { return _isInitialized; }
    /// The store's products once initialised; null before.
    const std::vector<StoreProduct>* GetProductCollection() const;
    const StoreProduct* FindProduct(const std::string& productId) const;
    IAPManager* Manager() const { return _iapManager.get(); }
    /// Products bought in this run of the app.
    const std::vector<std::string>& PurchasedProducts() const { return _purchasedProducts; }

    /// Starts a purchase (the store page's buttons); ignored until the IAPManager exists.
    void OnPurchaseClicked(const std::string& productId);
    /// Asks the store for earlier purchases again (settings screens); ignored until the IAPManager exists.
    void RestoreTransactions() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CreateManager();
    void OnProductsInitialized(const std::vector<StoreProduct>& products);
    void ProcessPurchase(const StorePurchase& purchase);

    std::shared_ptr<StorePurchasingService> _service;
    std::unique_ptr<IAPManager> _iapManager;
    bool _isInitialized = false;
    std::vector<std::string> _purchasedProducts;
    Subscription _processPurchase;
    Subscription _productsInitialized;
    Subscription _purchaseFailed;
    TrackingController* _trackingController = nullptr;
    UserController* _userController = nullptr;
    ServicesCoreController* _servicesCoreController = nullptr;
};
