#pragma once
// Fixture for purchase tests: the real registry with the store stand-in answering its sheet by
// itself, the profile loaded, the gaming-services core and the store initialised; helpers to buy,
// to reach the stand-in, and to count the purchase controller's events.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "StoreKeySupport.h"
#include "economy/UserController.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "services/IAPManager.h"
#include "services/PurchaseController.h"

class PurchaseFixture : public GameTest {
protected:
    /// Seconds until the core answers, is looked at again (2 s) and the store has initialised.
    static constexpr float STORE_READY = 3.0f;

    void SetUp() override {
        GameTest::SetUp();
        PurchaseController::IsGameSpeedBoughtThisSession = false;
        IAPManager::IsRestoreTransactionsTriggered = false;
        _success = PurchaseController::PurchaseSuccessful.Subscribe(
            [this](std::string id) { Succeeded.push_back(id); });
        _failed = PurchaseController::PurchaseFailed.Subscribe([this] { ++Failed; });
    }
    void TearDown() override {
        _success.Reset();
        _failed.Reset();
        PurchaseController::IsGameSpeedBoughtThisSession = false;
        IAPManager::IsRestoreTransactionsTriggered = false;
        GameTest::TearDown();
        if (!_folder.empty()) std::filesystem::remove_all(_folder);
    }
    /// A scratch folder for the store's key pair (the shared one) and ledger, removed after the test.
    std::string Folder() {
        if (_folder.empty()) {
            _folder = (std::filesystem::temp_directory_path() /
                       ("velmora-store-" + std::to_string(::getpid()) + "-" +
                        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                          .string();
            std::filesystem::remove_all(_folder);
            std::filesystem::create_directories(_folder);
            SeedStoreKey(_folder);
        }
        return _folder;
    }
    static GameServiceOptions Approving() {
        GameServiceOptions options;
        options.StoreAnswer = "approve";
        options.StoreInitSeconds = 0.5f;
        return options;
    }
    /// The registry with a ready store; `answerSeconds` is how long the sheet stays up.
    ControllerManager* StartStore(GameServiceOptions options = Approving(), float answerSeconds = 0.2f) {
        ControllerManager* registry = Registry(options);
        Stand()->Settings().AnswerSeconds = answerSeconds;
        registry->UserController->InitUser();
        Seconds(STORE_READY);
        EXPECT_TRUE(Purchases()->IsInitialized());
        return registry;
    }
    /// Taps a product's purchase and lets the sheet, the store and the fulfilment answer.
    void Buy(const std::string& productId) {
        Purchases()->OnPurchaseClicked(productId);
        Seconds(Stand()->Settings().AnswerSeconds + 0.4f);
    }
    PurchaseController* Purchases() const { return ControllerManager::Instance->PurchaseController; }
    LocalStorePurchasingService* Stand() const {
        return dynamic_cast<LocalStorePurchasingService*>(Purchases()->Service());
    }
    UserController* User() const { return ControllerManager::Instance->UserController; }
    int Journaled(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : Stand()->Journal())
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    int LogCount(const std::string& start) const {
        int n = 0;
        for (const std::string& line : Log::Captured())
            if (line.find(start) != std::string::npos) ++n;
        return n;
    }
    /// Ends the registry as a kill would leave the disk (the store is kept); a later Registry() starts again.
    void EndRegistry() {
        GameObject::Destroy(ControllerManager::Instance->GetGameObject());
        Frames(1);
    }

    std::vector<std::string> Succeeded;
    int Failed = 0;

private:
    Subscription _success;
    Subscription _failed;
    std::string _folder;
};
