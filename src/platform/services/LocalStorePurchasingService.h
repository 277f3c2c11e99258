#pragma once
// The store stand-in used on desktop: it registers the catalogue after a while (or fails to), shows a
// confirmation sheet for each purchase, signs every purchase with a key pair of its own (RSA-2048,
// SHA-256) kept in the data folder, remembers the non-consumables the player owns and the purchases
// the game has not yet confirmed (delivered again at the next start), and can be set to decline the
// next purchase, leave it pending or deliver it twice. Every call goes to its journal.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/services/DelayedCalls.h"
#include "platform/services/StorePurchasingService.h"

class LocalStoreSheet;
class RsaKeyPair;
class ServiceJournal;

/// A product as the stand-in sells it.
struct LocalStoreProduct {
    std::string Id;
    std::string Title;
    std::string Description;
    double Price = 0.99;  ///< in the store's currency
};

struct LocalStoreSettings {
    /// How the confirmation sheet is answered: by the player, or by the stand-in itself after
    /// AnswerSeconds (headless runs and tests).
    enum class Answer { Ask, Approve, Cancel };
    /// What happens to the next purchase the player approves.
    enum class Outcome { Normal, Decline, Deferred, Twice };

    /// Seconds until initialisation answers; negative: it never answers.
    float InitSeconds = 0.5f;
    bool InitSucceeds = true;
    std::string Currency = "USD";
    std::vector<LocalStoreProduct> Products = DefaultProducts();
    Answer SheetAnswer = Answer::Ask;
    float AnswerSeconds = 1.0f;
    Outcome NextPurchase = Outcome::Normal;
    /// Seconds until a deferred payment completes and is delivered again; negative: never by itself.
    float DeferredSeconds = 8.0f;
    /// Seconds until a purchase set to be delivered twice comes again.
    float RedeliverSeconds = 0.5f;
    /// Seconds a restore takes.
    float RestoreSeconds = 0.5f;
    /// Folder of the key pair and the store's ledger; "" keeps both in memory (tests).
    std::string Folder;

    static std::vector<LocalStoreProduct> DefaultProducts();
    static const char* AnswerName(Answer answer);
    static const char* OutcomeName(Outcome outcome);
    static std::optional<Answer> ParseAnswer(const std::string& text);
    static std::optional<Outcome> ParseOutcome(const std::string& text);
};

class LocalStorePurchasingService : public StorePurchasingService {
public:
    static constexpr const char* PRIVATE_KEY_FILE = "store_private_key.pem";
    static constexpr const char* PUBLIC_KEY_FILE = "store_public_key.pem";
    static constexpr const char* LEDGER_FILE = "store_ledger.json";

    explicit LocalStorePurchasingService(LocalStoreSettings settings = {},
                                         std::shared_ptr<ServiceJournal> journal = nullptr);
    ~LocalStorePurchasingService() override;

    /// Reads the "Store" section of a services settings file into `out`. A missing file, section or
    /// field, or a value of the wrong type or range, keeps the default; each problem is written to
    /// `problems`. False only when the file exists but is not a JSON object.
    static bool LoadSettings(const std::string& path, LocalStoreSettings& out,
                             std::vector<std::string>* problems);
    /// The price as a store in `currency` writes it: "$0.99", "0,99 €", "£0.99", "0.99 CHF".
    static std::string FormatPrice(double price, const std::string& currency);

    void Initialize(StoreListener* listener, const std::vector<StoreProductDefinition>& catalogue) override;
    bool IsInitialized() const override { return _initialized; }
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& transactionId) override;
    void RestoreTransactions(std::function<void(bool ok)> done) override;
    void Poll() override;

    /// Answers the sheet on screen as the player's Buy or Cancel does; false when none is up.
    bool AnswerSheet(bool buy);
    bool IsSheetShown() const { return _sheet != nullptr; }
    LocalStoreSheet* Sheet() const { return _sheet.get(); }
    /// Completes the deferred payments now, as the bank finally paying.
    void CompleteDeferredPayments();
    LocalStoreSettings& Settings() { return _settings; }
    /// The PEM public key receipts are signed for (what a backend verifies with).
    std::string PublicKeyPem() const;
    const std::vector<std::string>& Journal() const { return _journal; }
    /// Transaction ids the game has not confirmed yet.
    std::vector<std::string> UnfinishedTransactions() const;
    /// Product ids of the non-consumables the player owns.
    std::vector<std::string> OwnedProducts() const;

private:
    struct Transaction {
        std::string Id;
        std::string ProductId;
        std::string Receipt;
        bool Deferred = false;
    };

    void Note(const std::string& line, const std::string& name = "", const std::string& parameters = "{}");
    const StoreProduct* Find(const std::string& productId) const;
    StoreProduct Unknown(const std::string& productId) const;
    void Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& message);
    void Approve(const std::string& productId);
    Transaction NewTransaction(const std::string& productId);
    void Deliver(const Transaction& transaction);
    void Finish(const std::string& transactionId);
    void ScheduleDeferred(const std::string& transactionId);
    /// The key pair in use, read from the folder or made there on first use (the process's own key
    /// when there is no folder); null when none could be made.
    const RsaKeyPair* Key() const;
    void LoadKey() const;
    void LoadLedger();
    void SaveLedger() const;
    std::string PathOf(const char* file) const;

    LocalStoreSettings _settings;
    std::shared_ptr<ServiceJournal> _sharedJournal;
    std::vector<std::string> _journal;
    DelayedCalls _calls;
    StoreListener* _listener = nullptr;
    bool _initializing = false;
    bool _initialized = false;
    std::vector<StoreProduct> _products;
    mutable std::unique_ptr<RsaKeyPair> _key;
    mutable bool _keyLoaded = false;
    std::unique_ptr<LocalStoreSheet> _sheet;
    std::string _sheetProduct;
    std::vector<Transaction> _unfinished;
    std::vector<Transaction> _owned;
    /// Every purchase made, as the store account's order history.
    std::vector<Transaction> _history;
    std::int64_t _nextOrder = 1;
    std::mt19937_64 _tokens;
};
