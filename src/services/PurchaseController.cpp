#include "services/PurchaseController.h"

#include "economy/UserController.h"
#include "platform/log/Log.h"
#include "platform/services/ProductCatalogue.h"
#include "platform/services/StorePurchasingService.h"
#include "services/IAPManager.h"
#include "services/ServicesCoreController.h"
#include "services/TrackingController.h"

namespace {
/// The owned flags a product can set, by the catalogue's name for them.
struct OwnedFlag {
    const char* Name;
    void (*Set)(UserController& user);
};
constexpr OwnedFlag OWNED_FLAGS[] = {
    {"GameSpeed", [](UserController& u) { u.SetGameSpeedBought(true); }},
    {"GameSpeedX3", [](UserController& u) { u.SetGameSpeedX3Bought(true); }},
    {"StarterPack", [](UserController& u) { u.SetStarterPackBought(true); }},
    {"EpicPack", [](UserController& u) { u.SetEpicPackBought(true); }},
    {"RemoveAds", [](UserController& u) { u.SetRemoveAdsBought(true); }},
};

const OwnedFlag* FindOwnedFlag(const std::string& name) {
    for (const OwnedFlag& flag : OWNED_FLAGS)
        if (name == flag.Name) return &flag;
    return nullptr;
}

constexpr const StoreId* NAMED_PRODUCTS[] = {
    &PurchaseController::STORE_ID_GAME_SPEED,   &PurchaseController::STORE_ID_GAME_SPEEDX3,
    &PurchaseController::STORE_ID_STARTER_PACK, &PurchaseController::STORE_ID_EPIC_PACK,
    &PurchaseController::STORE_ID_REMOVE_ADS,   &PurchaseController::STORE_ID_GEM_1,
    &PurchaseController::STORE_ID_GEM_2,        &PurchaseController::STORE_ID_GEM_3,
    &PurchaseController::STORE_ID_GEM_4,        &PurchaseController::STORE_ID_GEM_5,
    &PurchaseController::STORE_ID_GEM_6,        &PurchaseController::STORE_ID_TICKET_1,
    &PurchaseController::STORE_ID_TICKET_2,     &PurchaseController::STORE_ID_TICKET_3,
    &PurchaseController::STORE_ID_TICKET_4,
};
}  // namespace

const std::vector<PurchaseController::Grant>& PurchaseController::Grants() {
    static const std::vector<Grant> GRANTS = [] {
        std::vector<Grant> grants;
        for (const CatalogueProduct& p : ProductCatalogue::Shipped().Products)
            grants.push_back({p.Id, p.Owns, p.Gems, p.Tickets, p.Type == StoreProductType::NonConsumable});
        return grants;
    }();
    return GRANTS;
}

std::vector<std::string> PurchaseController::CatalogueProblems(const ProductCatalogue& catalogue) {
    std::vector<std::string> problems;
    for (const StoreId* named : NAMED_PRODUCTS)
        if (!catalogue.FindSlot(named->Slot()))
            problems.push_back(std::string("no product in slot ") + named->Slot() +
                               ", which the store sells");
    for (const CatalogueProduct& p : catalogue.Products)
        if (!p.Owns.empty() && !FindOwnedFlag(p.Owns))
            problems.push_back(p.Id + ": Grant.Owns: " + p.Owns + " is not an owned flag of the profile");
    return problems;
}

// Compares the text of the ids, not the pointers. The result points into a static table that never
// changes, so callers may keep it; null means the id is not in the table.
const PurchaseController::Grant* PurchaseController::FindGrant(const std::string& productId) {
    for (const Grant& grant : Grants())
        if (productId == grant.ProductId) return &grant;
    return nullptr;
}

PurchaseController::PurchaseController(TrackingController& tracking, UserController& user,
                                       ServicesCoreController& servicesCore)
    : _trackingController(&tracking), _userController(&user), _servicesCoreController(&servicesCore) {}
PurchaseController::~PurchaseController() = default;

void PurchaseController::Awake() {
    _processPurchase =
        IAPManager::OnProcessPurchase.Subscribe([this](const StorePurchase& p) { ProcessPurchase(p); });
    _productsInitialized = IAPManager::ProductsInitialized.Subscribe(
        [this](const std::vector<StoreProduct>& products) { OnProductsInitialized(products); });
    // Passes the manager's failure on to this class's own event, so screens need not know the
    // manager.
    _purchaseFailed = IAPManager::PurchaseFailed.Subscribe([] { PurchaseFailed.Raise(); });
}

void PurchaseController::OnDestroy() {
    // The handlers capture this, so they are released before the object goes away, and before the
    // manager is torn down.
    _processPurchase.Reset();
    _productsInitialized.Reset();
    _purchaseFailed.Reset();
    _iapManager.reset();
}

void PurchaseController::Start() {
    // The store needs the gaming-services core; look again every 2 s until it is ready.
    StartRoutine(0.0f, [this] {
        if (_servicesCoreController && _servicesCoreController->IsServicesCoreInitialized()) {
            CreateManager();
            return -1.0f;
        }
        Log::Info("PurchaseController: the gaming services are not ready yet");
        return SERVICES_CORE_POLL;
    });
}

void PurchaseController::Update() {
    // Polled even before the manager exists.
    if (_service) _service->Poll();
}

void PurchaseController::CreateManager() {
    // A second call keeps the existing manager, so purchases are not handled by two listeners.
    if (_iapManager) return;
    if (!_service) {
        Log::Error("PurchaseController: no store purchasing service");
        return;
    }
    _iapManager = std::make_unique<IAPManager>(_service, this);
}

void PurchaseController::OnProductsInitialized(const std::vector<StoreProduct>&) {
    _isInitialized = true;
    ProductsReady.Raise();
}

const std::vector<StoreProduct>* PurchaseController::GetProductCollection() const {
    // Null both before the manager exists and while it is still waiting for the store's products.
    // Otherwise the caller gets a pointer to the manager's list, not a copy.
    return _iapManager && _iapManager->IsInitialized() ? &_iapManager->Products() : nullptr;
}

const StoreProduct* PurchaseController::FindProduct(const std::string& productId) const {
    return _iapManager ? _iapManager->FindProduct(productId) : nullptr;
}

void PurchaseController::OnPurchaseClicked(const std::string& productId) {
    if (!_iapManager) return;
    _iapManager->BuyProduct(productId);
}

void PurchaseController::RestoreTransactions() {
    if (!_iapManager) return;
    _iapManager->RestoreTransactions();
}

void PurchaseController::ProcessPurchase(const StorePurchase& purchase) {
    const std::string& productId = purchase.Product.Id;
    const std::string& transactionId = purchase.TransactionId;
    UserController* user = _userController;
    const Grant* grant = FindGrant(productId);
    if (!grant || !user) {
        Log::Warning("Purchase of unknown product " + productId + " is refused");
        if (_iapManager) _iapManager->ConfirmPendingPurchase(transactionId);
        PurchaseFailed.Raise();
        return;
    }
    const bool restoring = IAPManager::IsRestoreTransactionsTriggered;
    // A transaction pays once, however often the store delivers it (again after a kill between the
    // grant and the store's confirmation, or twice by mistake).
    const bool granted = !transactionId.empty() && user->IsTransactionGranted(transactionId);
    if (granted && !restoring) {
        Log::Info("Purchase " + transactionId + " of " + productId + " was granted before; confirmed again");
        if (_iapManager) _iapManager->ConfirmPendingPurchase(transactionId);
        return;
    }
    if (!granted && !transactionId.empty()) user->RecordGrantedTransaction(transactionId);

    const std::string id = productId;
    if (const OwnedFlag* flag = FindOwnedFlag(grant->Owns)) {
        flag->Set(*user);
        if (id == STORE_ID_GAME_SPEED && !restoring) IsGameSpeedBoughtThisSession = true;
    }
    const bool paysCurrency = !granted && !(grant->GemsOnlyWhenBought && restoring);
    if (paysCurrency && grant->Gems > 0) user->SetGem(user->GetGem() + grant->Gems);
    if (paysCurrency && grant->Tickets > 0) user->SetTicket(user->GetTicket() + grant->Tickets);
    // The grant and its transaction reach the disk together before the store hears of it.
    user->ForceSaveCurrentUser();
    if (_iapManager) _iapManager->ConfirmPendingPurchase(transactionId);

    PurchaseSuccessful.Raise(id);
    if (restoring) {
        // Restored purchases are not verified or reported; the store page refreshes on this.
        PurchaseFailed.Raise();
        return;
    }
    _purchasedProducts.push_back(id);
    TrackingController* tracking = _trackingController;
    if (!tracking) {
        Log::Warning("Purchase " + transactionId + " is not verified: no tracking controller");
        return;
    }
    tracking->VerifyInAppPurchase(purchase.Product.LocalizedPrice, id, purchase.Product.LocalizedPriceString,
                                  purchase.Product.IsoCurrencyCode, purchase.Receipt, transactionId);
}
