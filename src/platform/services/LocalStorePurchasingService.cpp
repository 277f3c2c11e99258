#include "platform/services/LocalStorePurchasingService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/crypto/RsaKeyPair.h"
#include "platform/log/Log.h"
#include "platform/services/LocalStoreSheet.h"
#include "platform/services/ProductCatalogue.h"
#include "platform/services/ServiceJournal.h"
#include "platform/services/StoreReceipt.h"
#include "platform/time/WallClock.h"

namespace {
using Json = nlohmann::ordered_json;

// Invalid UTF-8 is replaced; the default handler would throw, and a product id comes from the
// caller.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Empty result means the file could not be opened; an empty file gives an empty string. Binary
// mode keeps the bytes as written, which LoadKey needs when it compares the public key text.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Writes beside the target and renames over it, so a kill leaves the old file or the new one.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the file before the rename, which some platforms refuse on an
        // open file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file << text;
        // Flushing here brings a late write error, such as a full disk, to the check below while
        // the old target is still untouched.
        file.flush();
        if (!file) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

/// The key of a folder-less stand-in: made once per process, since making one takes a while.
const RsaKeyPair* MemoryKey() {
    // Initialised on the first call only. A failed generation is kept as well, so later calls in
    // this process return null too.
    static std::optional<RsaKeyPair> key = RsaKeyPair::Generate();
    return key ? &*key : nullptr;
}

// Reads one setting at a time from the "Store" object. A bad or missing value adds a line to
// Problems, if there is a list, and leaves the caller's default in place.
struct SettingsReader {
    std::vector<std::string>* Problems;
    void Problem(const std::string& path, const std::string& what) const {
        if (Problems) Problems->push_back(path + ": " + what);
    }
    template <class T>
    void Real(const nlohmann::json& object, const char* key, T& out, double low, double high) const {
        const std::string path = std::string("Store.") + key;
        if (!object.contains(key)) return Problem(path, "missing, default kept");
        const auto& v = object[key];
        if (!v.is_number()) return Problem(path, "not a number, default kept");
        const double d = v.get<double>();
        // Both limits are allowed values. With DeferredSeconds limited to -1..86400, -1 is taken,
        // while 86401 is reported and the default stays.
        if (!std::isfinite(d) || d < low || d > high) return Problem(path, "out of range, default kept");
        out = static_cast<T>(d);
    }
    void Switch(const nlohmann::json& object, const char* key, bool& out) const {
        const std::string path = std::string("Store.") + key;
        if (!object.contains(key)) return Problem(path, "missing, default kept");
        if (!object[key].is_boolean()) return Problem(path, "not true or false, default kept");
        out = object[key].get<bool>();
    }
    // An empty result has already been reported here, so callers add a problem only for text they
    // cannot interpret. An empty string counts as no text.
    std::optional<std::string> Text(const nlohmann::json& object, const char* key) const {
        const std::string path = std::string("Store.") + key;
        if (!object.contains(key)) {
            Problem(path, "missing, default kept");
            return std::nullopt;
        }
        if (!object[key].is_string() || object[key].get<std::string>().empty()) {
            Problem(path, "not a text, default kept");
            return std::nullopt;
        }
        return object[key].get<std::string>();
    }
};
}  // namespace

// The names go into journal lines, so renaming one changes what a reader of the journal sees.
const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        // Shares the return below with values outside the enum. Having no default label lets
        // compilers warn when a new reason is not handled.
        case PurchaseFailureReason::Unknown:
            break;
    }
    return "Unknown";
}

std::vector<LocalStoreProduct> LocalStoreSettings::DefaultProducts() {
    // What the store sells is the game's product catalogue, as the design data writes it.
    std::vector<LocalStoreProduct> products;
    for (const CatalogueProduct& p : ProductCatalogue::Shipped().Products)
        products.push_back({p.Id, p.Title, p.Description, p.Price});
    return products;
}

// These spellings are also what ParseAnswer accepts from the settings file.
const char* LocalStoreSettings::AnswerName(Answer answer) {
    return answer == Answer::Approve ? "approve" : answer == Answer::Cancel ? "cancel" : "ask";
}

const char* LocalStoreSettings::OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Decline:
            return "decline";
        case Outcome::Deferred:
            return "deferred";
        case Outcome::Twice:
            return "twice";
        case Outcome::Normal:
            break;
    }
    return "normal";
}

// Compares with each AnswerName in turn, so the two cannot drift apart, but a new answer has to be
// added to this list. Case counts: "approve" is found, "Approve" gives nothing.
std::optional<LocalStoreSettings::Answer> LocalStoreSettings::ParseAnswer(const std::string& text) {
    for (Answer a : {Answer::Ask, Answer::Approve, Answer::Cancel})
        if (text == AnswerName(a)) return a;
    return std::nullopt;
}

// Works like ParseAnswer, over OutcomeName; an outcome missing from this list could not be set by
// name.
std::optional<LocalStoreSettings::Outcome> LocalStoreSettings::ParseOutcome(const std::string& text) {
    for (Outcome o : {Outcome::Normal, Outcome::Decline, Outcome::Deferred, Outcome::Twice})
        if (text == OutcomeName(o)) return o;
    return std::nullopt;
}

bool LocalStorePurchasingService::LoadSettings(const std::string& path, LocalStoreSettings& out,
                                               std::vector<std::string>* problems) {
    SettingsReader read{problems};
    auto text = ReadFile(path);
    if (!text) {
        read.Problem(path, "cannot be opened, store defaults used");
        return true;
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        read.Problem(path, "not a JSON object, store defaults used");
        return false;
    }
    if (!json.contains("Store") || !json["Store"].is_object()) {
        read.Problem(path + ": Store", "missing or not an object, store defaults used");
        return true;
    }
    const auto& store = json["Store"];
    read.Real(store, "InitSeconds", out.InitSeconds, -1.0, 3600.0);
    read.Switch(store, "InitSucceeds", out.InitSucceeds);
    if (auto currency = read.Text(store, "Currency")) {
        if (currency->size() == 3 &&
            std::all_of(currency->begin(), currency->end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            out.Currency = *currency;
        else
            read.Problem("Store.Currency", "not a three-letter currency code, default kept");
    }
    if (auto answer = read.Text(store, "SheetAnswer")) {
        if (auto parsed = LocalStoreSettings::ParseAnswer(*answer))
            out.SheetAnswer = *parsed;
        else
            read.Problem("Store.SheetAnswer", "not ask, approve or cancel, default kept");
    }
    read.Real(store, "AnswerSeconds", out.AnswerSeconds, 0.0, 3600.0);
    if (auto next = read.Text(store, "NextPurchase")) {
        if (auto parsed = LocalStoreSettings::ParseOutcome(*next))
            out.NextPurchase = *parsed;
        else
            read.Problem("Store.NextPurchase", "not normal, decline, deferred or twice, default kept");
    }
    read.Real(store, "DeferredSeconds", out.DeferredSeconds, -1.0, 86400.0);
    read.Real(store, "RedeliverSeconds", out.RedeliverSeconds, 0.0, 3600.0);
    read.Real(store, "RestoreSeconds", out.RestoreSeconds, 0.0, 3600.0);
    // Products are the game's catalogue unless a settings file lists others (a test's own store).
    if (store.contains("Products") && store["Products"].is_array()) {
        std::vector<LocalStoreProduct> products;
        for (const auto& p : store["Products"]) {
            const bool ok = p.is_object() && p.contains("Id") && p["Id"].is_string() && p.contains("Title") &&
                            p["Title"].is_string() && p.contains("Price") && p["Price"].is_number() &&
                            std::isfinite(p["Price"].get<double>()) && p["Price"].get<double>() >= 0.0 &&
                            p["Price"].get<double>() <= 1000.0 && !p["Id"].get<std::string>().empty();
            if (!ok) {
                read.Problem("Store.Products",
                             "an entry without an Id, a Title and a Price 0..1000 is skipped");
                continue;
            }
            LocalStoreProduct product{p["Id"].get<std::string>(), p["Title"].get<std::string>(), "",
                                      p["Price"].get<double>()};
            if (p.contains("Description") && p["Description"].is_string())
                product.Description = p["Description"].get<std::string>();
            products.push_back(std::move(product));
        }
        if (!products.empty()) out.Products = std::move(products);
    } else if (store.contains("Products")) {
        read.Problem("Store.Products", "not a list, the product catalogue kept");
    }
    return true;
}

// Puts the sign before the amount for USD and GBP and after it for EUR, where the point becomes a
// comma. So 2.99 gives "$2.99" or "2,99" followed by the euro sign, and any other code is
// appended, as in "2.99 CHF". The byte escapes are the UTF-8 forms of the pound and euro signs.
std::string LocalStorePurchasingService::FormatPrice(double price, const std::string& currency) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", price);
    std::string text = digits;
    if (currency == "USD") return "$" + text;
    if (currency == "GBP") return "\xC2\xA3" + text;
    if (currency == "EUR") {
        std::replace(text.begin(), text.end(), '.', ',');
        return text + " \xE2\x82\xAC";
    }
    return text + " " + currency;
}

LocalStorePurchasingService::LocalStorePurchasingService(LocalStoreSettings settings,
                                                         std::shared_ptr<ServiceJournal> journal)
    : _settings(std::move(settings)), _sharedJournal(std::move(journal)), _tokens(std::random_device{}()) {
    // Key and ledger are loaded during construction, so PublicKeyPem, OwnedProducts and
    // UnfinishedTransactions can answer before Initialize.
    LoadKey();
    LoadLedger();
}

LocalStorePurchasingService::~LocalStorePurchasingService() = default;

// Makes sense only with a folder set; the callers return early when Folder is empty, as the path
// would otherwise start at the root.
std::string LocalStorePurchasingService::PathOf(const char* file) const {
    return _settings.Folder + "/" + file;
}

// The line is kept in this object's own journal in any case. The shared journal gets the short
// name with its parameters, or the whole line when no name is given.
void LocalStorePurchasingService::Note(const std::string& line, const std::string& name,
                                       const std::string& parameters) {
    _journal.push_back(line);
    if (_sharedJournal) _sharedJournal->Write("store", "call", name.empty() ? line : name, parameters);
}

// Fills _key from the folder, or makes a pair and stores it. When no pair can be made _key stays
// null, and later purchases carry an empty receipt.
void LocalStorePurchasingService::LoadKey() {
    // _key stays null here; PublicKeyPem and NewTransaction then both turn to MemoryKey.
    if (_settings.Folder.empty()) return;
    const std::string path = PathOf(PRIVATE_KEY_FILE);
    std::error_code ec;
    std::filesystem::create_directories(_settings.Folder, ec);
    if (auto pem = ReadFile(path)) {
        std::string error;
        if (auto key = RsaKeyPair::FromPrivatePem(*pem, &error)) {
            _key = std::make_unique<RsaKeyPair>(std::move(*key));
        } else {
            Log::Error("Store key file " + path + " is damaged (" + error + "); a new key pair is made");
        }
    }
    // Reached with no key file or a damaged one. Receipts signed with a lost key do not verify
    // against the new public key.
    if (!_key) {
        auto made = RsaKeyPair::Generate();
        if (!made) {
            Log::Error("The store could not make a key pair; purchases are not signed");
            return;
        }
        _key = std::make_unique<RsaKeyPair>(std::move(*made));
        // A failed write is only logged: the pair still signs for this run, but the next start
        // finds no such key and makes another.
        if (!WriteFileAtomically(path, _key->PrivatePem()))
            Log::Error("Store key file " + path + " could not be written");
        // Replaces the permissions of a newly made key file; a key that was read back does not
        // pass through here.
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    }
    // The public half is always the one of the key in use.
    const std::string publicPath = PathOf(PUBLIC_KEY_FILE);
    const std::string publicPem = _key->PublicPem();
    // A missing public file compares unequal to the text, so it is written as well. One that
    // already matches is left alone.
    if (ReadFile(publicPath) != publicPem && !WriteFileAtomically(publicPath, publicPem))
        Log::Error("Store public key file " + publicPath + " could not be written");
}

// Returns the public half of the key NewTransaction signs with. The text is empty when there is no
// key, also for a store with a folder, which does not fall back to MemoryKey.
std::string LocalStorePurchasingService::PublicKeyPem() const {
    if (_key) return _key->PublicPem();
    const RsaKeyPair* key = _settings.Folder.empty() ? MemoryKey() : nullptr;
    return key ? key->PublicPem() : std::string();
}

// Takes the ledger as a whole or not at all: the lists are read into locals, and the members
// change only after every check has passed. No file simply means a new store.
void LocalStorePurchasingService::LoadLedger() {
    if (_settings.Folder.empty()) return;
    const std::string path = PathOf(LEDGER_FILE);
    auto text = ReadFile(path);
    if (!text) return;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    // Stops at the first entry without its three texts, which rejects the whole ledger. Deferred
    // may be absent or of another type and then counts as false.
    auto readList = [](const nlohmann::json& list, std::vector<Transaction>& out) {
        if (!list.is_array()) return false;
        for (const auto& t : list) {
            if (!t.is_object() || !t.contains("TransactionId") || !t["TransactionId"].is_string() ||
                !t.contains("ProductId") || !t["ProductId"].is_string() || !t.contains("Receipt") ||
                !t["Receipt"].is_string())
                return false;
            Transaction tx{t["TransactionId"].get<std::string>(), t["ProductId"].get<std::string>(),
                           t["Receipt"].get<std::string>(),
                           t.contains("Deferred") && t["Deferred"].is_boolean() && t["Deferred"].get<bool>()};
            out.push_back(std::move(tx));
        }
        return true;
    };
    std::vector<Transaction> owned;
    std::vector<Transaction> unfinished;
    std::vector<Transaction> history;
    // Each contains test comes before the matching [] access, which on a non-const object would
    // otherwise insert a null entry.
    if (json.is_discarded() || !json.is_object() || !json.contains("NextOrder") ||
        !json["NextOrder"].is_number_unsigned() || !json.contains("Owned") ||
        !readList(json["Owned"], owned) || !json.contains("Unfinished") ||
        !readList(json["Unfinished"], unfinished)) {
        Log::Error("Store ledger " + path + " is unreadable; the store starts with nothing owned");
        return;
    }
    // Order numbers start at 1: a stored 0 becomes 1, a stored 7 stays 7.
    _nextOrder =
        static_cast<std::int64_t>(std::max<std::uint64_t>(1, json["NextOrder"].get<std::uint64_t>()));
    _owned = std::move(owned);
    _unfinished = std::move(unfinished);
    _history = std::move(history);
}

// Rewrites the complete ledger from memory. Code that changes _owned or _unfinished has to call it
// afterwards, or a restart brings the earlier state back. A failed write is logged and the store
// goes on with what it has in memory.
void LocalStorePurchasingService::SaveLedger() const {
    if (_settings.Folder.empty()) return;
    auto list = [](const std::vector<Transaction>& transactions) {
        Json out = Json::array();
        for (const Transaction& t : transactions) {
            Json entry;
            entry["TransactionId"] = t.Id;
            entry["ProductId"] = t.ProductId;
            entry["Receipt"] = t.Receipt;
            entry["Deferred"] = t.Deferred;
            out.push_back(std::move(entry));
        }
        return out;
    };
    Json ledger;
    ledger["NextOrder"] = _nextOrder;
    ledger["Owned"] = list(_owned);
    ledger["Unfinished"] = list(_unfinished);
    ledger["History"] = list(_history);
    if (!WriteFileAtomically(PathOf(LEDGER_FILE), ledger.dump(2)))
        Log::Error("Store ledger " + PathOf(LEDGER_FILE) + " could not be written");
}

// Registers the listener and, after InitSeconds, answers it with success or failure. On success
// the catalogue is matched with what the store sells, and purchases left unfinished by an earlier
// run are taken up again.
void LocalStorePurchasingService::Initialize(StoreListener* listener,
                                             const std::vector<StoreProductDefinition>& catalogue) {
    Json p;
    p["products"] = catalogue.size();
    Note("Initialize " + std::to_string(catalogue.size()) + " products", "initialize", Dump(p));
    // The call is journaled above even if it is ignored here. A second call while waiting or after
    // success keeps the first listener; after a failure both flags are false, so the game may try
    // again.
    if (_initializing || _initialized) return;
    _listener = listener;
    if (_settings.InitSeconds < 0.0f) return;  // this store never answers
    _initializing = true;
    // The catalogue is captured by value, since the caller's list may be gone when the delay ends.
    // The settings are read when the call fires, so a change to InitSucceeds during the wait still
    // counts.
    _calls.After(_settings.InitSeconds, [this, catalogue] {
        _initializing = false;
        if (!_settings.InitSucceeds) {
            Note("Initialize failed", "initialize_failed");
            if (_listener)
                _listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable,
                                              "the store is not available on this device");
            return;
        }
        // Rebuilding the list ends the life of pointers that Find returned before.
        _products.clear();
        for (const StoreProductDefinition& definition : catalogue) {
            StoreProduct product;
            product.Id = definition.Id;
            product.Type = definition.Type;
            product.IsoCurrencyCode = _settings.Currency;
            auto sold = std::find_if(_settings.Products.begin(), _settings.Products.end(),
                                     [&](const LocalStoreProduct& s) { return s.Id == definition.Id; });
            if (sold != _settings.Products.end()) {
                product.Title = sold->Title;
                product.Description = sold->Description;
                product.LocalizedPrice = sold->Price;
                product.LocalizedPriceString = FormatPrice(sold->Price, _settings.Currency);
            } else {
                product.AvailableToPurchase = false;  // registered, but this store does not sell it
            }
            _products.push_back(std::move(product));
        }
        // Set before the listener is told, so that a purchase started from inside OnInitialized is
        // not refused as "not ready".
        _initialized = true;
        Note("Initialized", "initialized");
        if (_listener) _listener->OnInitialized(_products);
        // Purchases the game never confirmed come again; deferred payments wait for the bank.
        const std::vector<Transaction> unfinished = _unfinished;
        // Goes through a copy, because Deliver may finish a transaction and erase it from
        // _unfinished during the loop.
        for (const Transaction& t : unfinished) {
            // The waiting time is not stored, so a deferred payment waits the full DeferredSeconds
            // again after a restart.
            if (t.Deferred)
                ScheduleDeferred(t.Id);
            else
                Deliver(t);
        }
    });
}

// The pointer leads into _products and must not be kept across a rebuild of that list. Before a
// successful Initialize the list is empty and the result is null.
const StoreProduct* LocalStorePurchasingService::Find(const std::string& productId) const {
    for (const StoreProduct& p : _products)
        if (p.Id == productId) return &p;
    return nullptr;
}

// Gives listeners a product in every case. An id outside the catalogue, for example one from an
// older ledger, becomes a bare product marked as unavailable.
StoreProduct LocalStorePurchasingService::Unknown(const std::string& productId) const {
    if (const StoreProduct* p = Find(productId)) return *p;
    StoreProduct product;
    product.Id = productId;
    product.AvailableToPurchase = false;
    return product;
}

// Journals the failure now but tells the listener through _calls, so the game is not called back
// from within its own InitiatePurchase.
void LocalStorePurchasingService::Fail(const std::string& productId, PurchaseFailureReason reason,
                                       const std::string& message) {
    Json p;
    p["product"] = productId;
    p["reason"] = PurchaseFailureReasonName(reason);
    Note("PurchaseFailed " + productId + " " + PurchaseFailureReasonName(reason), "purchase_failed", Dump(p));
    const StoreProduct product = Unknown(productId);
    // Captures copies, since the references passed in may not outlive this call. The listener
    // hears both forms, the short one first.
    _calls.After(0.0f, [this, product, reason, message] {
        if (!_listener) return;
        _listener->OnPurchaseFailed(product, reason);
        _listener->OnPurchaseFailedDetailed(product, reason, message);
    });
}

// Checks the request and opens the sheet; no transaction exists until the sheet is approved.
// Refusals go through Fail, and their order decides the reason given when several apply.
void LocalStorePurchasingService::InitiatePurchase(const std::string& productId) {
    Json p;
    p["product"] = productId;
    Note("InitiatePurchase " + productId, "initiate_purchase", Dump(p));
    if (!_initialized)
        return Fail(productId, PurchaseFailureReason::PurchasingUnavailable, "the store is not ready");
    const StoreProduct* product = Find(productId);
    if (!product || !product->AvailableToPurchase)
        return Fail(productId, PurchaseFailureReason::ProductUnavailable, "this product is not sold");
    // Only one sheet can be open, whichever product it is for.
    if (_sheet)
        return Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "a purchase is in progress");
    // Covers consumables too. If velmora.gem1 was delivered but not confirmed, a second purchase
    // of it is refused until Finish has removed the first.
    for (const Transaction& t : _unfinished)
        if (t.ProductId == productId)
            return Fail(productId, PurchaseFailureReason::ExistingPurchasePending,
                        "an earlier purchase of this product is still pending");
    // Consumables are skipped because they can be bought repeatedly and Finish does not put them
    // into _owned.
    if (product->Type != StoreProductType::Consumable)
        for (const Transaction& t : _owned)
            if (t.ProductId == productId)
                return Fail(productId, PurchaseFailureReason::DuplicateTransaction,
                            "you already own this item");
    _sheetProduct = productId;
    // Decided by words in the id: velmora.ticket2 gets Ticket, velmora.gamespeedx3 gets Lightning,
    // and the rest, velmora.removeads included, get Gem.
    const IconKind icon = productId.find("ticket") != std::string::npos      ? IconKind::Ticket
                          : productId.find("gamespeed") != std::string::npos ? IconKind::Lightning
                                                                             : IconKind::Gem;
    _sheet =
        std::make_unique<LocalStoreSheet>(product->Title, product->Description, product->LocalizedPriceString,
                                          icon, [this](bool buy) { AnswerSheet(buy); });
    if (_settings.SheetAnswer != LocalStoreSettings::Answer::Ask) {
        const bool buy = _settings.SheetAnswer == LocalStoreSettings::Answer::Approve;
        const std::string shownFor = productId;
        _calls.After(_settings.AnswerSeconds, [this, buy, shownFor] {
            // If the player answered by hand during the delay, or the open sheet is for another
            // product, the automatic answer is dropped.
            if (_sheet && _sheetProduct == shownFor) AnswerSheet(buy);
        });
    }
}

// Closes the open sheet and carries out its answer, whether from a button or from the delayed
// automatic one. Returns false, with no effect, when no sheet is open.
bool LocalStorePurchasingService::AnswerSheet(bool buy) {
    if (!_sheet) return false;
    // Copied before _sheetProduct is cleared, as the rest of the method still needs the id.
    const std::string productId = _sheetProduct;
    _sheet.reset();  // its objects go at the end of the frame
    _sheetProduct.clear();
    Json p;
    p["product"] = productId;
    p["answer"] = buy ? "buy" : "cancel";
    Note(std::string(buy ? "Buy " : "Cancel ") + productId, "sheet_answer", Dump(p));
    if (!buy) {
        Fail(productId, PurchaseFailureReason::UserCancelled, "the player cancelled the purchase");
        return true;
    }
    Approve(productId);
    return true;
}

// Builds a signed transaction but neither stores nor saves it; Approve adds it to the lists and
// then writes the ledger, which also keeps the raised _nextOrder.
LocalStorePurchasingService::Transaction LocalStorePurchasingService::NewTransaction(
    const std::string& productId) {
    Transaction t;
    char id[48];
    // Order 12 gives "VLM.0012-" and at least 12 hex digits. Order 10012 shows 0012 again, so it
    // is the random tail that tells such ids apart.
    std::snprintf(id, sizeof id, "VLM.%04lld-%012llx", static_cast<long long>(_nextOrder % 10000),
                  static_cast<unsigned long long>(_tokens() >> 16));
    ++_nextOrder;
    t.Id = id;
    t.ProductId = productId;
    char token[40];
    // Two numbers of 16 hex digits make 32 characters plus the terminator, which fits in the 40
    // bytes.
    std::snprintf(token, sizeof token, "%016llx%016llx", static_cast<unsigned long long>(_tokens()),
                  static_cast<unsigned long long>(_tokens()));
    StoreReceipt receipt{t.Id, productId, WallClock::UtcNow() * 1000, token};
    // The same choice of key as in PublicKeyPem, so that the key returned there verifies this
    // receipt.
    const RsaKeyPair* key = _key ? _key.get() : (_settings.Folder.empty() ? MemoryKey() : nullptr);
    t.Receipt = key ? receipt.Sign(*key) : std::string();
    // The purchase still goes ahead with an empty receipt; what to do with it is up to the
    // receiver.
    if (t.Receipt.empty()) Log::Error("The store could not sign purchase " + t.Id);
    return t;
}

// Turns an approved sheet into a transaction, or into a declined payment, according to
// NextPurchase. A decline uses up that setting as well.
void LocalStorePurchasingService::Approve(const std::string& productId) {
    const LocalStoreSettings::Outcome outcome = _settings.NextPurchase;
    _settings.NextPurchase = LocalStoreSettings::Outcome::Normal;  // the setting is for one purchase
    if (outcome == LocalStoreSettings::Outcome::Decline) {
        Fail(productId, PurchaseFailureReason::PaymentDeclined, "the payment was declined");
        return;
    }
    Transaction t = NewTransaction(productId);
    t.Deferred = outcome == LocalStoreSettings::Outcome::Deferred;
    _unfinished.push_back(t);
    _history.push_back(t);
    // Saved before anything is delivered: if the app stops now, the next successful Initialize
    // finds the purchase in _unfinished and takes it up again.
    SaveLedger();
    Json p;
    p["product"] = productId;
    p["transaction"] = t.Id;
    p["outcome"] = LocalStoreSettings::OutcomeName(outcome);
    Note("Purchase " + productId + " " + t.Id + " " + LocalStoreSettings::OutcomeName(outcome), "purchase",
         Dump(p));
    // The copy keeps the Deferred flag of this moment, so a deferred purchase is first announced
    // as waiting and delivered again once it is paid.
    _calls.After(0.0f, [this, t] { Deliver(t); });
    if (t.Deferred) ScheduleDeferred(t.Id);
    // The second delivery has the same id and receipt. If the first one was finished, Finish finds
    // nothing left to remove and the ledger stays as it is.
    if (outcome == LocalStoreSettings::Outcome::Twice)
        _calls.After(_settings.RedeliverSeconds, [this, t] {
            Note("Deliver again " + t.Id, "deliver_again");
            Deliver(t);
        });
}

// Keeps only the id, because _unfinished may have changed by the time the delay ends. A payment
// that CompleteDeferredPayments has already settled is passed over, so it is not delivered twice.
void LocalStorePurchasingService::ScheduleDeferred(const std::string& transactionId) {
    if (_settings.DeferredSeconds < 0.0f) return;
    _calls.After(_settings.DeferredSeconds, [this, transactionId] {
        for (Transaction& t : _unfinished) {
            if (t.Id != transactionId || !t.Deferred) continue;
            // Has to be cleared before Deliver, since neither Deliver nor Finish closes a
            // transaction that is still deferred.
            t.Deferred = false;
            SaveLedger();
            Note("Payment completed " + t.Id, "payment_completed");
            // Deliver may erase this element from _unfinished, so it works on a copy, and the
            // return leaves the loop before its iterators are used again.
            const Transaction paid = t;
            Deliver(paid);
            return;
        }
    });
}

// Settles all waiting payments at once, whatever DeferredSeconds says. Flags are cleared and
// copies taken first and delivery comes after, as Deliver may erase from the list being walked.
void LocalStorePurchasingService::CompleteDeferredPayments() {
    std::vector<Transaction> paid;
    for (Transaction& t : _unfinished)
        if (t.Deferred) {
            t.Deferred = false;
            paid.push_back(t);
        }
    if (paid.empty()) return;
    SaveLedger();
    for (const Transaction& t : paid) {
        Note("Payment completed " + t.Id, "payment_completed");
        Deliver(t);
    }
}

// Hands one transaction to the listener and finishes it if the answer is Complete. With any other
// answer it stays in _unfinished until ConfirmPendingPurchase. With no listener nothing is
// finished either.
void LocalStorePurchasingService::Deliver(const Transaction& transaction) {
    if (!_listener) return;
    StorePurchase purchase;
    purchase.Product = Unknown(transaction.ProductId);
    purchase.TransactionId = transaction.Id;
    purchase.Receipt = transaction.Receipt;
    purchase.Deferred = transaction.Deferred;
    // Complete is not accepted for a deferred purchase: it has not been paid, so it has to stay
    // for the later delivery.
    if (_listener->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete && !transaction.Deferred)
        Finish(transaction.Id);
}

// The second way to finish a purchase, for a game that did not answer Complete in ProcessPurchase.
// An unknown, finished or still deferred id is journaled and otherwise ignored.
void LocalStorePurchasingService::ConfirmPendingPurchase(const std::string& transactionId) {
    Json p;
    p["transaction"] = transactionId;
    Note("Confirm " + transactionId, "confirm", Dump(p));
    Finish(transactionId);
}

// Takes a paid transaction out of _unfinished and saves the ledger. Calling it twice for one id
// does no harm, as the second call finds nothing.
void LocalStorePurchasingService::Finish(const std::string& transactionId) {
    auto it = std::find_if(_unfinished.begin(), _unfinished.end(),
                           [&](const Transaction& t) { return t.Id == transactionId; });
    if (it == _unfinished.end() || it->Deferred) return;
    // Copied because erase makes the iterator invalid, and the product id is needed afterwards.
    const Transaction done = *it;
    _unfinished.erase(it);
    const StoreProduct product = Unknown(done.ProductId);
    const bool owned =
        std::any_of(_owned.begin(), _owned.end(), [&](const Transaction& t) { return t.Id == done.Id; });
    // Anything but a consumable moves to _owned, which blocks buying it again and lets
    // RestoreTransactions bring it back. The test by transaction id keeps one purchase from being
    // listed twice.
    if (product.Type != StoreProductType::Consumable && !owned) _owned.push_back(done);
    SaveLedger();
}

// Delivers the owned transactions again with their original ids and receipts, then reports
// success. Before a successful Initialize it reports failure, also through _calls, so `done` is
// not run inside this call.
void LocalStorePurchasingService::RestoreTransactions(std::function<void(bool ok)> done) {
    Note("RestoreTransactions " + std::to_string(_owned.size()) + " owned", "restore");
    if (!_initialized) {
        _calls.After(0.0f, [done] {
            if (done) done(false);
        });
        return;
    }
    _calls.After(_settings.RestoreSeconds, [this, done] {
        // Copied because the listener gets control in Deliver and may confirm another purchase,
        // which can add to _owned during the loop.
        const std::vector<Transaction> owned = _owned;
        for (const Transaction& t : owned) Deliver(t);
        if (done) done(true);
    });
}

// Drives initialisation, failures, deliveries, deferred payments and restores; until it is called,
// the listener hears nothing of these.
void LocalStorePurchasingService::Poll() {
    _calls.Poll();
}

// Lists purchases not yet finished, oldest first: those waiting for payment as well as those
// delivered but not confirmed.
std::vector<std::string> LocalStorePurchasingService::UnfinishedTransactions() const {
    std::vector<std::string> ids;
    for (const Transaction& t : _unfinished) ids.push_back(t.Id);
    return ids;
}

// Gives product ids, not transaction ids, in the order the purchases were finished. Consumables do
// not appear.
std::vector<std::string> LocalStorePurchasingService::OwnedProducts() const {
    std::vector<std::string> ids;
    for (const Transaction& t : _owned) ids.push_back(t.ProductId);
    return ids;
}
