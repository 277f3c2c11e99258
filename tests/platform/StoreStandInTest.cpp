#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "StoreKeySupport.h"
#include "TestSupport.h"
#include "platform/crypto/RsaKeyPair.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/StoreReceipt.h"

namespace {
// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pair is generated on the first call and then shared by the whole process, so a receipt
// signed in a test and the public key used to verify it belong together.
const RsaKeyPair& Key() {
    static RsaKeyPair key = *RsaKeyPair::Generate();
    return key;
}

StoreReceipt Sample() {
    return {"VLM.0007-abc", "velmora.gem1", 1700000000123, "0123456789abcdef0123456789abcdef"};
}
}  // namespace

// Receipts of the stand-in store: the signature covers the exact inner purchase text.
TEST(StoreReceiptTest, AReceiptVerifiesWithItsKeyAndCarriesThePurchase) {
    const std::string receipt = Sample().Sign(Key());
    auto outer = nlohmann::ordered_json::parse(receipt);
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order of the text, where plain nlohmann::json would sort
    // them. That is what lets the next check pin the order in which Sign writes them.
    for (auto it = outer.begin(); it != outer.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Store", "TransactionID", "Payload", "Signature"}));
    EXPECT_EQ(outer["Payload"].get<std::string>(),
              R"({"orderId":"VLM.0007-abc","productId":"velmora.gem1","purchaseTime":1700000000123,)"
              R"("purchaseToken":"0123456789abcdef0123456789abcdef"})");
    const StoreReceipt::Check check = StoreReceipt::Verify(receipt, Key().PublicPem());
    ASSERT_TRUE(check.Valid) << check.Reason;
    EXPECT_EQ(check.Purchase.ProductId, "velmora.gem1");
    EXPECT_EQ(check.Purchase.PurchaseTimeMs, 1700000000123);
    // The game's rewrite of the outer object leaves the signature whole.
    outer["Subscription"] = false;
    // dump() writes the outer object anew with one more key, but the Payload string comes out with
    // the same characters, and the signature covers only those.
    EXPECT_TRUE(StoreReceipt::Verify(outer.dump(), Key().PublicPem()).Valid);
}

TEST(StoreReceiptTest, ChangedOrIncompleteReceiptsAreRefused) {
    const std::string receipt = Sample().Sign(Key());
    auto outer = nlohmann::ordered_json::parse(receipt);
    // Each call changes a fresh copy of the good receipt, so a case differs from it in one respect
    // and the cases cannot affect each other.
    auto with = [&](const std::function<void(nlohmann::ordered_json&)>& change) {
        nlohmann::ordered_json copy = outer;
        change(copy);
        return copy.dump();
    };
    const auto other = RsaKeyPair::Generate();
    ASSERT_TRUE(other);
    struct Case {
        const char* What;
        std::string Receipt;
        std::string Key;
    };
    std::string payload = outer["Payload"].get<std::string>();
    // The offset of "gem1" plus 3 is its digit, so the product becomes velmora.gem2 while the text
    // keeps its length and stays valid JSON. Only the signature can give the change away.
    payload[payload.find("gem1") + 3] = '2';  // one byte of the inner text
    // The "another transaction" case leaves the signed text untouched. It is refused only if
    // Verify also holds the outer TransactionID against the orderId inside the payload.
    const Case cases[] = {
        {"one inner byte", with([&](auto& j) { j["Payload"] = payload; }), Key().PublicPem()},
        {"another key", receipt, other->PublicPem()},
        {"another store", with([](auto& j) { j["Store"] = "SomeOtherStore"; }), Key().PublicPem()},
        {"no signature", with([](auto& j) { j.erase("Signature"); }), Key().PublicPem()},
        {"signature not Base64", with([](auto& j) { j["Signature"] = "***"; }), Key().PublicPem()},
        {"another transaction", with([](auto& j) { j["TransactionID"] = "VLM.0008-abc"; }),
         Key().PublicPem()},
        {"not JSON", "receipt", Key().PublicPem()},
        {"a list", "[]", Key().PublicPem()},
        {"not a key", receipt, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"},
    };
    for (const Case& c : cases) {
        const StoreReceipt::Check check = StoreReceipt::Verify(c.Receipt, c.Key);
        EXPECT_FALSE(check.Valid) << c.What;
        EXPECT_FALSE(check.Reason.empty()) << c.What;
    }
}

class StoreStandInTest : public EngineTest {
protected:
    // The process id and test name keep runs and tests out of each other's folders. The folder is
    // removed here but not created: a test that plants files first must create it, while the key
    // pair test relies on the service to do so.
    void SetUp() override {
        EngineTest::SetUp();
        Folder = (std::filesystem::temp_directory_path() /
                  ("velmora-standin-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string();
        std::filesystem::remove_all(Folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(Folder);
        EngineTest::TearDown();
    }
    std::string Folder;
};

TEST_F(StoreStandInTest, TheKeyPairIsMadeOnceAndADamagedKeyFileIsReplaced) {
    LocalStoreSettings settings;
    settings.Folder = Folder;
    const std::string privatePath = Folder + "/" + LocalStorePurchasingService::PRIVATE_KEY_FILE;
    const std::string publicPath = Folder + "/" + LocalStorePurchasingService::PUBLIC_KEY_FILE;
    std::string first;
    {
        LocalStorePurchasingService store(settings);
        EXPECT_FALSE(std::filesystem::exists(privatePath)) << "start-up makes no key before one is needed";
        first = store.PublicKeyPem();
        EXPECT_EQ(ReadAll(publicPath), first) << "the public key is there for a backend";
    }
    {
        LocalStorePurchasingService store(settings);
        EXPECT_EQ(store.PublicKeyPem(), first) << "kept across starts";
    }
    // One changed character inside the key, then a file that is no key at all.
    for (int round = 0; round < 2; ++round) {
        std::string pem = ReadAll(privatePath);
        if (round == 0) {
            const size_t at = pem.size() / 2;
            pem[at] = pem[at] == 'A' ? 'B' : 'A';
        } else {
            pem = "garbage";
        }
        std::ofstream(privatePath, std::ios::trunc) << pem;
        Log::ClearCaptured();
        LocalStorePurchasingService store(settings);
        EXPECT_NE(store.PublicKeyPem(), first);
        EXPECT_EQ(ReadAll(publicPath), store.PublicKeyPem());
        bool logged = false;
        for (const std::string& line : Log::Captured())
            logged = logged || line.find("is damaged") != std::string::npos;
        EXPECT_TRUE(logged) << "round " << round;
        first = store.PublicKeyPem();
    }
}

TEST_F(StoreStandInTest, SettingsOfTheWrongKindKeepTheirDefaultsAndSaySo) {
    std::filesystem::create_directories(Folder);
    const std::string path = Folder + "/services.json";
    // Good and bad fields are mixed so that each is judged by itself: InitSeconds as text stays at
    // 0.5 and a negative DeferredSeconds stays at 8, while InitSucceeds, AnswerSeconds and
    // NextPurchase are still taken. The product whose Id is a number is dropped and the other one
    // kept.
    std::ofstream(path) << R"({"Store": {"InitSeconds": "soon", "InitSucceeds": false, "Currency": "euro",
        "SheetAnswer": "maybe", "AnswerSeconds": 2, "NextPurchase": "twice", "DeferredSeconds": -5,
        "Products": [{"Id": "velmora.gem1", "Title": "Gems", "Price": 1.5}, {"Id": 3}]}})";
    LocalStoreSettings settings;
    std::vector<std::string> problems;
    EXPECT_TRUE(LocalStorePurchasingService::LoadSettings(path, settings, &problems));
    EXPECT_FLOAT_EQ(settings.InitSeconds, 0.5f);
    EXPECT_FALSE(settings.InitSucceeds);
    EXPECT_EQ(settings.Currency, "USD");
    EXPECT_EQ(settings.SheetAnswer, LocalStoreSettings::Answer::Ask);
    EXPECT_FLOAT_EQ(settings.AnswerSeconds, 2.0f);
    EXPECT_EQ(settings.NextPurchase, LocalStoreSettings::Outcome::Twice);
    EXPECT_FLOAT_EQ(settings.DeferredSeconds, 8.0f);
    ASSERT_EQ(settings.Products.size(), 1u);
    EXPECT_DOUBLE_EQ(settings.Products[0].Price, 1.5);
    // rfind with position 0 matches only at the start, so a problem must begin with the field's
    // name while the rest of its wording is free.
    auto said = [&](const std::string& field) {
        for (const std::string& p : problems)
            if (p.rfind(field, 0) == 0) return true;
        return false;
    };
    for (const char* field : {"Store.InitSeconds", "Store.Currency", "Store.SheetAnswer",
                              "Store.DeferredSeconds", "Store.Products"})
        EXPECT_TRUE(said(field)) << field;

    // Text that does not parse at all is different from a bad field: LoadSettings returns false
    // and the 15 built-in products remain.
    std::ofstream(path, std::ios::trunc) << "not json";
    LocalStoreSettings defaults;
    EXPECT_FALSE(LocalStorePurchasingService::LoadSettings(path, defaults, &problems));
    EXPECT_EQ(defaults.Products.size(), 15u);
}

TEST_F(StoreStandInTest, PricesAreWrittenAsTheStoreOfTheCurrencyWritesThem) {
    EXPECT_EQ(LocalStorePurchasingService::FormatPrice(0.99, "USD"), "$0.99");
    EXPECT_EQ(LocalStorePurchasingService::FormatPrice(19.99, "EUR"), "19,99 \xE2\x82\xAC");
    // The literal is split because a hex escape takes in every hex digit after it: joined, the 1
    // of the price would be read as part of \xA3.
    EXPECT_EQ(LocalStorePurchasingService::FormatPrice(1.5, "GBP"),
              "\xC2\xA3"
              "1.50");
    EXPECT_EQ(LocalStorePurchasingService::FormatPrice(4, "CHF"), "4.00 CHF");
}

TEST_F(StoreStandInTest, AnUnreadableLedgerStartsEmptyWithALogLine) {
    std::filesystem::create_directories(Folder);
    SeedStoreKey(Folder);
    // The ledger is well-formed JSON, but a NextOrder that is text is enough for the whole of it
    // to count as unreadable.
    std::ofstream(Folder + "/" + LocalStorePurchasingService::LEDGER_FILE) << R"({"NextOrder": "x"})";
    LocalStoreSettings settings;
    settings.Folder = Folder;
    LocalStorePurchasingService store(settings);
    EXPECT_TRUE(store.OwnedProducts().empty());
    EXPECT_TRUE(store.UnfinishedTransactions().empty());
    bool logged = false;
    for (const std::string& line : Log::Captured())
        logged = logged || line.find("is unreadable") != std::string::npos;
    EXPECT_TRUE(logged);
}
