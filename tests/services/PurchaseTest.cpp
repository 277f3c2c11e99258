#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "HttpTestSupport.h"
#include "StoreTestSupport.h"
#include "economy/ConfigController.h"
#include "gameui/PWPopupController.h"
#include "platform/services/LocalGamingServicesCore.h"
#include "platform/services/LocalStoreSheet.h"
#include "platform/services/StoreReceipt.h"
#include "platform/ui/UiDriver.h"
#include "services/ServicesCoreController.h"

namespace {
// Reads the whole file in one go. A file that cannot be opened gives an empty string, as the
// stream state is not checked.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace

// Purchases from the store stand-in through IAPManager and PurchaseController: what each product
// gives, restores, deferred payments, purchases delivered again, and verification.
using PurchaseTest = PurchaseFixture;

TEST_F(PurchaseTest, EveryProductGivesWhatItSellsOnce) {
    StartStore();
    struct Case {
        const char* Id;
        int Gems;
        int Tickets;
        // Points at the getter for the product's owned flag. It is null for gems and tickets,
        // which leave no flag behind, so the loop tests it before calling.
        bool (UserController::*Owned)() const;
    };
    const Case cases[] = {
        {"velmora.gamespeed", 0, 0, &UserController::IsGameSpeedBought},
        {"velmora.gamespeedx3", 0, 0, &UserController::IsGameSpeedX3Bought},
        {"velmora.starterpack", 150, 0, &UserController::IsStarterPackBought},
        {"velmora.epicpack", 750, 0, &UserController::IsEpicPackBought},
        {"velmora.gem1", 100, 0, nullptr},
        {"velmora.gem2", 225, 0, nullptr},
        {"velmora.gem3", 500, 0, nullptr},
        {"velmora.gem4", 800, 0, nullptr},
        {"velmora.gem5", 1400, 0, nullptr},
        {"velmora.gem6", 3000, 0, nullptr},
        {"velmora.ticket1", 0, 10, nullptr},
        {"velmora.ticket2", 0, 30, nullptr},
        {"velmora.ticket3", 0, 100, nullptr},
        {"velmora.ticket4", 0, 250, nullptr},
    };
    // Ties the table to the catalogue: a product added there without a row here stops the test
    // instead of going untried.
    ASSERT_EQ(IAPManager::Catalogue().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        // Balances are taken afresh for each product because one profile collects them all. When
        // velmora.gem1 comes up, the two packs have already paid 150 + 750 = 900 gems, so it must
        // leave 1000.
        const int gems = User()->GetGem();
        const int tickets = User()->GetTicket();
        const size_t verified = static_cast<size_t>(LogCount("Verify Failed:"));
        Buy(c.Id);
        EXPECT_EQ(User()->GetGem(), gems + c.Gems);
        EXPECT_EQ(User()->GetTicket(), tickets + c.Tickets);
        if (c.Owned) {
            EXPECT_TRUE((User()->*c.Owned)());
        }
        ASSERT_FALSE(Succeeded.empty());
        EXPECT_EQ(Succeeded.back(), c.Id);
        // Handed to verification; with no backend it fails, and the grant stands.
        EXPECT_EQ(static_cast<size_t>(LogCount("Verify Failed:")), verified + 1);
    }
    EXPECT_EQ(Succeeded.size(), std::size(cases));
    EXPECT_EQ(Failed, 0);
    EXPECT_TRUE(Stand()->UnfinishedTransactions().empty()) << "every purchase was confirmed";
    EXPECT_TRUE(PurchaseController::IsGameSpeedBoughtThisSession);
    EXPECT_EQ(Purchases()->PurchasedProducts().size(), std::size(cases));
    // Each purchase leaves its own transaction id in the profile, so 14 purchases make 14 ids.
    EXPECT_EQ(User()->GetCurrentUser().GrantedTransactionIds.size(), std::size(cases));
    EXPECT_TRUE(Log::WasCaptured("IAPManager: OnInitialized"));
    EXPECT_TRUE(Log::WasCaptured("Products length: 14"));
}

TEST_F(PurchaseTest, FulfilmentKnowsRemoveAdsThoughTheStoreNeverOffersIt) {
    StartStore();
    Purchases()->OnPurchaseClicked("velmora.removeads");
    Seconds(0.5f);
    EXPECT_EQ(Failed, 1) << "the store does not sell it";
    EXPECT_FALSE(User()->IsRemoveAdsBought());

    // Hands the purchase straight to the manager, past the store that refused it. Pending comes
    // back at once because the grant is still to come, which is why the flag is read only after
    // another 0.2 s.
    StorePurchase delivered;
    delivered.Product.Id = "velmora.removeads";
    delivered.TransactionId = "VLM.removeads-1";
    delivered.Receipt = "{}";
    EXPECT_EQ(Purchases()->Manager()->ProcessPurchase(delivered), PurchaseProcessingResult::Pending);
    Seconds(0.2f);
    EXPECT_TRUE(User()->IsRemoveAdsBought());
    // Comparing the whole list also shows that the refused tap added no success of its own.
    EXPECT_EQ(Succeeded, std::vector<std::string>{"velmora.removeads"});
}

TEST_F(PurchaseTest, AnUnknownProductIsRefusedWithoutAGrant) {
    StartStore();
    StorePurchase delivered;
    delivered.Product.Id = "velmora.gem99";
    delivered.TransactionId = "VLM.unknown-1";
    Purchases()->Manager()->ProcessPurchase(delivered);
    // The two waits straddle the fulfilment delay: at 0.05 s nothing has been decided, and by 0.15
    // s the product has been looked up and refused.
    Seconds(0.05f);
    EXPECT_EQ(Failed, 0) << "fulfilment waits 0.1 s";
    Seconds(0.1f);
    EXPECT_EQ(Failed, 1);
    EXPECT_TRUE(Succeeded.empty());
    EXPECT_EQ(User()->GetGem(), 0);
    // A refused transaction must not be recorded as granted.
    EXPECT_TRUE(User()->GetCurrentUser().GrantedTransactionIds.empty());
}

TEST_F(PurchaseTest, CancelOrADeclinedPaymentPaysNothing) {
    StartStore();
    Stand()->Settings().SheetAnswer = LocalStoreSettings::Answer::Cancel;
    Buy("velmora.gem1");
    // SheetAnswer stays in force until it is changed, so it has to go back to Approve before the
    // decline can be tried. NextPurchase is used up by a single purchase and needs no reset.
    Stand()->Settings().SheetAnswer = LocalStoreSettings::Answer::Approve;
    Stand()->Settings().NextPurchase = LocalStoreSettings::Outcome::Decline;
    Buy("velmora.gem1");
    EXPECT_EQ(Failed, 2);
    EXPECT_TRUE(Succeeded.empty());
    EXPECT_EQ(User()->GetGem(), 0);
    EXPECT_EQ(Journaled("PurchaseFailed velmora.gem1 UserCancelled"), 1);
    EXPECT_EQ(Journaled("PurchaseFailed velmora.gem1 PaymentDeclined"), 1);
    // The decline was for one purchase: the next one goes through.
    Buy("velmora.gem1");
    EXPECT_EQ(User()->GetGem(), 100);
}

TEST_F(PurchaseTest, TheSheetShowsTheProductAndItsPriceUntilAnswered) {
    StartStore(Approving(), 5.0f);
    Purchases()->OnPurchaseClicked("velmora.gem3");
    Frames(2);
    ASSERT_TRUE(Stand()->IsSheetShown());
    EXPECT_EQ(Stand()->Sheet()->TitleText(), "500 Gems");
    EXPECT_EQ(Stand()->Sheet()->PriceText(), "$3.99");
    // A second tap while the sheet is up is refused by the store.
    Purchases()->OnPurchaseClicked("velmora.gem1");
    Frames(2);
    EXPECT_EQ(Failed, 1);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("StoreBuyButton")));
    Seconds(0.3f);
    EXPECT_FALSE(Stand()->IsSheetShown());
    // Exactly 500 shows both halves: the purchase that was open survived the second tap, and the
    // refused velmora.gem1 did not add its 100.
    EXPECT_EQ(User()->GetGem(), 500);
}

TEST_F(PurchaseTest, ADeferredPurchaseGrantsNothingUntilThePaymentCompletes) {
    StartStore();
    Stand()->Settings().NextPurchase = LocalStoreSettings::Outcome::Deferred;
    // With a negative delay the payment does not complete by itself, so the 2 s below pass without
    // a grant and CompleteDeferredPayments decides the moment.
    Stand()->Settings().DeferredSeconds = -1.0f;
    Buy("velmora.starterpack");
    Seconds(2.0f);
    EXPECT_EQ(User()->GetGem(), 0);
    EXPECT_FALSE(User()->IsStarterPackBought());
    EXPECT_TRUE(Succeeded.empty());
    EXPECT_EQ(Stand()->UnfinishedTransactions().size(), 1u) << "the store keeps it pending";
    Stand()->CompleteDeferredPayments();
    Seconds(0.2f);
    EXPECT_EQ(User()->GetGem(), 150);
    EXPECT_TRUE(User()->IsStarterPackBought());
    EXPECT_EQ(Succeeded, std::vector<std::string>{"velmora.starterpack"});
    EXPECT_TRUE(Stand()->UnfinishedTransactions().empty());
}

TEST_F(PurchaseTest, APurchaseDeliveredTwicePaysOnce) {
    StartStore();
    Stand()->Settings().NextPurchase = LocalStoreSettings::Outcome::Twice;
    Buy("velmora.gem1");
    Seconds(1.0f);
    // Shows that the second delivery really took place; without it, a single payment would prove
    // nothing about duplicates.
    EXPECT_EQ(Journaled("Deliver again"), 1);
    EXPECT_EQ(User()->GetGem(), 100);
    EXPECT_EQ(Succeeded.size(), 1u);
    EXPECT_EQ(LogCount("Verify Failed:"), 1) << "verified once";
    EXPECT_EQ(LogCount("was granted before"), 1);
}

TEST_F(PurchaseTest, KilledBeforeTheStoreHeardOfTheGrantPaysOnceAfterARestart) {
    GameServiceOptions options = Approving();
    options.StoreFolder = Folder();
    StartStore(options);
    const std::string ledger = Folder() + "/" + LocalStorePurchasingService::LEDGER_FILE;
    Purchases()->OnPurchaseClicked("velmora.gem2");
    while (Stand()->UnfinishedTransactions().empty()) Frames(1);
    // The copy must be taken between the delivery and the confirmation, which are only about 0.1 s
    // apart. The loop above therefore steps one frame at a time and stops as soon as the
    // transaction is listed as unfinished.
    const std::string onDiskWhenKilled = ReadAll(ledger);  // the store has not heard back yet
    Seconds(0.3f);
    ASSERT_EQ(User()->GetGem(), 225);
    // With nothing left to write, the saved profile holds the gems and the transaction id
    // together. Saved apart, a kill in between could lose the payment or pay it twice.
    ASSERT_FALSE(Store->PendingCount() > 0) << "the grant was flushed with its transaction";
    EndRegistry();
    // Rebuilds the state after the kill: the profile already has the grant while the store's
    // ledger still lists the purchase as open. This comes after EndRegistry so that the running
    // store cannot write over it, and the temporary stream closes at the end of the statement,
    // before the next start reads the file.
    std::ofstream(ledger) << onDiskWhenKilled;

    StartStore(options);
    EXPECT_EQ(User()->GetGem(), 225) << "delivered again at the start, paid once";
    EXPECT_EQ(LogCount("was granted before"), 1);
    EXPECT_TRUE(Stand()->UnfinishedTransactions().empty()) << "and confirmed this time";
}

TEST_F(PurchaseTest, KilledBeforeTheGrantPaysAfterARestart) {
    GameServiceOptions options = Approving();
    options.StoreFolder = Folder();
    StartStore(options);
    Purchases()->OnPurchaseClicked("velmora.gem2");
    while (Stand()->UnfinishedTransactions().empty()) Frames(1);
    // Killed within the 0.1 s before fulfilment: the store has been told nothing yet.
    EndRegistry();

    // Here the profile has no grant either, so the unfinished entry in the ledger is all that
    // brings the purchase back.
    StartStore(options);
    EXPECT_EQ(User()->GetGem(), 225);
    EXPECT_TRUE(Stand()->UnfinishedTransactions().empty());
}

TEST_F(PurchaseTest, RestoreGivesTheOwnedFlagsWithoutTheGems) {
    GameServiceOptions options = Approving();
    options.StoreFolder = Folder();
    StartStore(options);
    Buy("velmora.starterpack");
    Buy("velmora.gamespeed");
    Buy("velmora.gem1");
    // The starter pack gives 150, the game speed none and velmora.gem1 100.
    ASSERT_EQ(User()->GetGem(), 250);
    const size_t verifications = static_cast<size_t>(LogCount("Verify Failed:"));

    // The same profile restores from the menu settings: flags again, no gems, no verification.
    Succeeded.clear();
    // Both records are cleared so that the counts below come from the restore alone.
    Failed = 0;
    IAPManager::IsRestoreTransactionsTriggered = true;
    ControllerManager::Instance->PurchaseRestorer->RestoreTransactions();
    Seconds(1.0f);
    EXPECT_EQ(User()->GetGem(), 250);
    // The two are the starter pack and the game speed; velmora.gem1 is not an owned product and
    // does not come back.
    EXPECT_EQ(Succeeded.size(), 2u);
    EXPECT_EQ(Failed, 2) << "each restored purchase is followed by PurchaseFailed";
    EXPECT_EQ(static_cast<size_t>(LogCount("Verify Failed:")), verifications);

    // A new device: a fresh profile, the same store account.
    EndRegistry();
    // Removes the profile and its hash together but leaves the ledger in the store folder, so the
    // purchases are known only to the store.
    Store->Delete(UserController::USER_KEY);
    Store->Delete(UserController::USER_HASH_KEY);
    // This flag is static and outlives the registry. The purchase of velmora.gamespeed above left
    // it true, and the last check would fail without the reset.
    PurchaseController::IsGameSpeedBoughtThisSession = false;
    StartStore(options);
    ASSERT_EQ(User()->GetGem(), 0);
    IAPManager::IsRestoreTransactionsTriggered = true;
    Purchases()->RestoreTransactions();
    Seconds(1.0f);
    EXPECT_TRUE(User()->IsStarterPackBought());
    EXPECT_TRUE(User()->IsGameSpeedBought());
    EXPECT_EQ(User()->GetGem(), 0) << "restoring gives no gems";
    EXPECT_FALSE(PurchaseController::IsGameSpeedBoughtThisSession)
        << "a restore is not a purchase this session";
}

TEST_F(PurchaseTest, TheStoreWaitsForTheGamingServicesAndIgnoresTapsUntilReady) {
    ControllerManager* registry = Registry(Approving());
    LocalGamingServicesSettings never;
    // A negative time means the services never report ready. The replacement is installed before
    // the profile loads and before the wait below.
    never.InitSeconds = -1.0f;
    registry->ServicesCoreController->SetService(std::make_shared<LocalGamingServicesCore>(never));
    registry->UserController->InitUser();
    Seconds(7.0f);
    EXPECT_FALSE(Purchases()->IsInitialized());
    EXPECT_EQ(Purchases()->Manager(), nullptr);
    // Four looks 2 s apart span 6 s, so they fit into the 7 s only if the first comes within the
    // first second.
    EXPECT_GE(LogCount("the gaming services are not ready yet"), 4) << "looked at every 2 s";
    Purchases()->OnPurchaseClicked("velmora.gem1");
    Seconds(2.0f);
    // The tap neither reaches the store nor is kept for later: 2 s on, the journal still has no
    // request.
    EXPECT_EQ(Journaled("InitiatePurchase"), 0);
    EXPECT_EQ(User()->GetGem(), 0);
}

TEST_F(PurchaseTest, AStoreThatFailsToStartSellsNothing) {
    GameServiceOptions options = Approving();
    options.StoreInitFails = true;
    Registry(options)->UserController->InitUser();
    Seconds(STORE_READY);
    // Unlike the case where the gaming services never come up, the manager exists here. Its
    // presence alone does not mean that the store can sell, so IsInitialized has to be asked.
    EXPECT_NE(Purchases()->Manager(), nullptr);
    EXPECT_FALSE(Purchases()->IsInitialized());
    EXPECT_EQ(Purchases()->GetProductCollection(), nullptr);
    Purchases()->OnPurchaseClicked("velmora.gem1");
    Seconds(1.0f);
    EXPECT_EQ(Journaled("InitiatePurchase"), 0);
    EXPECT_EQ(Failed, 0) << "not handled: no event";
}

// The backend checks the receipt with the store's public key, as velmora-server does.
class PurchaseVerifyTest : public PurchaseTest {
protected:
    // The handler reads PublicKey when a request arrives, not when it is registered. A test can
    // therefore call this before the store exists, but must set the key before its first purchase.
    void Serve(LoopbackHttpServer& server) {
        server.On("/verifyInAppPurchase",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      // Parsing without exceptions turns a malformed body into a value that is not
                      // an object, so the receipt becomes empty text and goes through the same
                      // check.
                      auto body = nlohmann::json::parse(request.body, nullptr, false);
                      const std::string receipt =
                          body.is_object() && body.contains("receipt") && body["receipt"].is_string()
                              ? body["receipt"].get<std::string>()
                              : std::string();
                      {
                          // Handlers run on the server's threads, several at once.
                          std::lock_guard<std::mutex> lock(ReceivedMutex);
                          Received.push_back(receipt);
                      }
                      const bool ok = StoreReceipt::Verify(receipt, PublicKey).Valid;
                      // No HTTP status is set, so a refusal also travels as a 200 response; the
                      // verdict is in the Code field of the body.
                      response.set_content(
                          ok ? R"({"Code":200,"Content":"verified"})" : R"({"Code":403,"Content":"refused"})",
                          "application/json");
                  });
    }
    // Gives 0 while there is no analytics service, so a wait can poll it at any time.
    int PurchaseEvents() const {
        int n = 0;
        if (auto* a = Analytics())
            for (auto& e : a->Events())
                if (e.Name == AnalyticsController::PURCHASE_EVENT) ++n;
        return n;
    }
    /// What the backend was sent so far (copied under the lock the handlers take).
    std::vector<std::string> ReceivedSoFar() {
        std::lock_guard<std::mutex> lock(ReceivedMutex);
        return Received;
    }
    std::string PublicKey;
    std::mutex ReceivedMutex;
    std::vector<std::string> Received;
};

TEST_F(PurchaseVerifyTest, TheReceiptSurvivesTheSubscriptionRewriteAndVerifies) {
    // Lives in the test body and so is gone before the fixture members that its handler uses.
    LoopbackHttpServer server;
    Serve(server);
    GameServiceOptions options = Approving();
    options.BackendUrl = server.Host();
    StartStore(options);
    ControllerManager::Instance->ConfigController->SetRequestTimeouts(2, 2);
    ControllerManager::Instance->AnalyticsController->Init();
    Seconds(0.7f);
    PublicKey = Stand()->PublicKeyPem();
    Buy("velmora.gem1");
    // The answer arrives over a real socket and is picked up by engine frames, so this waits in
    // wall time. The purchase event follows a successful verification, which means that the
    // receipt has been recorded by then.
    ASSERT_TRUE(
        PumpUntil([] { Engine::Frame(1.0f / 60.0f); }, [this] { return PurchaseEvents() > 0; }, 5.0).Done);
    const std::vector<std::string> received = ReceivedSoFar();
    ASSERT_EQ(received.size(), 1u);
    auto sent = nlohmann::ordered_json::parse(received[0]);
    // The receipt arrives with this field in it, and the success logged below shows that the
    // signature check still passes.
    EXPECT_EQ(sent["Subscription"], false);
    EXPECT_EQ(sent["Store"], StoreReceipt::STORE_NAME);
    EXPECT_EQ(PurchaseEvents(), 1);
    EXPECT_TRUE(Log::WasCaptured("Verify Success: Code: 200 Content: verified"));
}

TEST_F(PurchaseVerifyTest, ABadReceiptIsSentAsItIsAndChangesNothingButTheGrant) {
    LoopbackHttpServer server;
    Serve(server);
    GameServiceOptions options = Approving();
    options.BackendUrl = server.Host();
    StartStore(options);
    ControllerManager::Instance->ConfigController->SetRequestTimeouts(2, 2);
    PublicKey = Stand()->PublicKeyPem();
    // One text that is not JSON, one JSON object and one JSON array: only the object can take the
    // Subscription field.
    const std::vector<std::string> receipts = {"not json at all", R"({"Store":"VelmoraStandInStore"})",
                                               "[1,2]"};
    int n = 0;
    for (const std::string& receipt : receipts) {
        StorePurchase delivered;
        delivered.Product.Id = "velmora.gem1";
        // The ids must differ, VLM.bad-1 to VLM.bad-3. A repeated id would count as granted before
        // and the total would fall short of 300.
        delivered.TransactionId = "VLM.bad-" + std::to_string(++n);
        delivered.Receipt = receipt;
        Purchases()->Manager()->ProcessPurchase(delivered);
    }
    ASSERT_TRUE(
        PumpUntil([] { Engine::Frame(1.0f / 60.0f); }, [this] { return ReceivedSoFar().size() == 3; }, 5.0)
            .Done);
    // The handler records a receipt before it answers, so the third reply may still be on its way
    // when the wait ends. These frames let it arrive and be logged.
    Seconds(0.3f);
    const std::vector<std::string> received = ReceivedSoFar();
    auto sent = [&received](const std::string& text) {
        // Counts matches instead of comparing positions, because requests handled on several
        // threads may be recorded in any order.
        return std::count(received.begin(), received.end(), text);
    };
    EXPECT_EQ(sent(receipts[0]), 1) << "a receipt that is not an object goes as it is";
    EXPECT_EQ(sent(receipts[2]), 1);
    EXPECT_EQ(sent(R"({"Store":"VelmoraStandInStore","Subscription":false})"), 1);
    EXPECT_EQ(LogCount("Verify Failed: Code: 403"), 3);
    EXPECT_EQ(PurchaseEvents(), 0);
    EXPECT_EQ(User()->GetGem(), 300) << "the grants stand; nothing is taken back";
}

TEST_F(PurchaseTest, TheSettingsRestoreButtonReachesTheStore) {
    GameServiceOptions options = Approving();
    options.StoreFolder = Folder();
    StartStore(options);
    Buy("velmora.epicpack");
    ASSERT_EQ(User()->GetGem(), 750);
    ControllerManager::Instance->PopupController->ShowSettingsPopup(nullptr);
    Frames(2);
    GameObject* restore = UiDriver::FindByName("RestoreButton");
    ASSERT_NE(restore, nullptr);
    ASSERT_TRUE(UiDriver::Click(restore));
    Seconds(1.0f);
    EXPECT_EQ(Journaled("RestoreTransactions 1 owned"), 1);
    EXPECT_TRUE(User()->IsEpicPackBought());
    EXPECT_EQ(User()->GetGem(), 750) << "the pack delivered again pays nothing more";

    // A new device: a fresh profile restores the same store account from the battle settings.
    EndRegistry();
    Store->Delete(UserController::USER_KEY);
    Store->Delete(UserController::USER_HASH_KEY);
    StartStore(options);
    ASSERT_EQ(User()->GetGem(), 0);
    const int verifications = LogCount("Verify Failed:");
    ControllerManager::Instance->PopupController->ShowSettingsPopup(nullptr);
    Frames(2);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("RestoreButton")));
    Seconds(1.0f);
    EXPECT_TRUE(User()->IsEpicPackBought());
    EXPECT_EQ(User()->GetGem(), 0) << "restoring pays no currency";
    EXPECT_EQ(LogCount("Verify Failed:"), verifications) << "a restored pack is not verified again";
}
