#include <nlohmann/json.hpp>

#include "OnlineTestSupport.h"
#include "platform/services/AdMediationService.h"
#include "platform/services/LocalAttributionService.h"
#include "platform/services/LocalGameAnalyticsService.h"
#include "platform/services/LocalGamingServicesCore.h"
#include "platform/services/LocalSocialService.h"
#include "services/AdvertisementController.h"
#include "services/CountryFlagController.h"
#include "services/FlagPainter.h"
#include "services/FunctionsController.h"
#include "services/LevelAnalyticsController.h"
#include "services/OnlineServicesSettings.h"
#include "services/ServicesCoreController.h"
#include "services/SocialController.h"
#include "services/TrackingController.h"

class AttributionTest : public OnlineTest {
protected:
    TrackingController* Tracking() const { return ControllerManager::Instance->TrackingController; }
    LocalAttributionService* Sdk() const {
        return dynamic_cast<LocalAttributionService*>(Tracking()->Service());
    }
    // Adds each comparison as 0 or 1, giving the number of purchase events sent to analytics.
    int PurchaseEvents() const {
        int n = 0;
        for (auto& e : Analytics()->Events()) n += e.Name == AnalyticsController::PURCHASE_EVENT;
        return n;
    }
    static constexpr const char* RECEIPT =
        R"({"Store":"VelmoraStandInStore","TransactionID":"GPA.7","Payload":"{}","Signature":"c2ln"})";
};

TEST_F(AttributionTest, AdRevenueBeforeTheStartIsStillReportedAndTheStartHappensOnce) {
    Online();
    Frames(1);
    ASSERT_FALSE(Tracking()->IsStarted());
    ControllerManager::Instance->AdvertisementController->OnAdRevenuePaidEvent.Raise(
        AdInfo{"Google AdMob", "0123456789abcdef", "REWARDED", "StoreGem", "crv", "dsp", 0.02});
    ASSERT_EQ(Sdk()->AdRevenues().size(), 1u);
    const auto& record = Sdk()->AdRevenues()[0];
    EXPECT_EQ(record.Source, "applovin_max_sdk");
    EXPECT_DOUBLE_EQ(record.Revenue, 0.02);
    EXPECT_EQ(record.Currency, "USD");
    EXPECT_EQ(record.Network, "Google AdMob");
    EXPECT_EQ(record.AdUnit, "0123456789abcdef");
    EXPECT_EQ(record.Placement, "StoreGem");
    ControllerManager::Instance->AdvertisementController->TrackingEnabled.Raise(false);  // whatever its value
    ControllerManager::Instance->AdvertisementController->TrackingEnabled.Raise(true);
    EXPECT_TRUE(Tracking()->IsStarted());
    EXPECT_EQ(Sdk()->StartCount(), 1);
    EXPECT_TRUE(Journal().Contains("attribution", "start"));
    EXPECT_TRUE(Journal().Contains("attribution", "ad_revenue"));
}

TEST_F(AttributionTest, AVerifiedPurchaseGivesExactlyOnePurchaseEvent) {
    LoopbackHttpServer server;
    // The answer is prepared before any request can be made.
    server.Answer("/verifyInAppPurchase", 200, R"({"Code":200,"Content":"verified"})");
    Online(server.Host());
    Frames(1);
    Tracking()->VerifyInAppPurchase(4.99, "velmora.gem1", "$4.99", "USD", RECEIPT, "GPA.7");
    // The request takes an unknown number of frames, so the test runs until the event shows up.
    ASSERT_TRUE(FramesUntil([&] { return !Sdk()->Events().empty(); }).Done);
    // Gives a second event the chance to arrive; without it, the check for exactly one could pass
    // too early.
    Settle();
    ASSERT_EQ(Sdk()->Events().size(), 1u);
    const auto& event = Sdk()->Events()[0];
    EXPECT_EQ(event.TransactionId, "GPA.7");
    EXPECT_TRUE(event.HasRevenue);
    EXPECT_DOUBLE_EQ(event.Revenue, 4.99);
    EXPECT_EQ(event.Currency, "USD");
    // The token comes from the settings file, so it is compared with a new load of that file and
    // not with a written-out value.
    EXPECT_EQ(event.Token, OnlineServicesSettings::Load(Paths::DataDir()).PurchaseToken);
    EXPECT_EQ(PurchaseEvents(), 1);
    EXPECT_TRUE(Log::WasCaptured("Verify Success: Code: 200 Content: verified"));

    // The backend saw the receipt with "Subscription" set to false, as type "google".
    auto requests = server.RequestsTo("/verifyInAppPurchase");
    ASSERT_EQ(requests.size(), 1u);
    auto body = nlohmann::ordered_json::parse(requests[0].Body);
    EXPECT_EQ(body["type"], "google");
    EXPECT_EQ(body["transactionId"], "GPA.7");
    // The receipt is sent as text inside the JSON body, so it needs a parse of its own.
    auto receipt = nlohmann::ordered_json::parse(body["receipt"].get<std::string>());
    EXPECT_EQ(receipt["Subscription"], false);
    EXPECT_EQ(receipt["TransactionID"], "GPA.7");
    // ordered_json keeps the order of the text. The plain json type sorts its keys and would put
    // "Payload" first.
    EXPECT_EQ(receipt.begin().key(), "Store") << "the receipt keeps its order";
}

// Both the HTTP status and the code in the body have to be right, and the code has to be a number.
// The cases break one each: code 404 under status 200, status 500 with code 200, and the text
// "200" in place of the number.
TEST_F(AttributionTest, AnythingButCode200LeavesThePurchaseUnreported) {
    LoopbackHttpServer server;
    server.Answer("/code404/verifyInAppPurchase", 200, R"({"Code":404,"Content":"no such order"})");
    server.Answer("/status500/verifyInAppPurchase", 500, R"({"Code":200})");
    server.Answer("/garbage/verifyInAppPurchase", 200, R"({"Code":"200"})");
    Online(server.Host());
    Frames(1);
    for (const char* prefix : {"/code404", "/status500", "/garbage"}) {
        SCOPED_TRACE(prefix);
        // The prefix sends each case to its own prepared answer on the same server.
        Network()->SetHosts(server.Host() + prefix, "");
        const std::size_t before = server.Requests().size();
        Tracking()->VerifyInAppPurchase(1.99, "velmora.gem1", "$1.99", "USD", RECEIPT, "GPA.8");
        // A refused purchase causes no event to wait for, so the test waits for the request to
        // reach the server and then lets the answer settle.
        ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() > before; }).Done);
        Settle();
        EXPECT_TRUE(Sdk()->Events().empty());
        EXPECT_EQ(PurchaseEvents(), 0);
    }
    EXPECT_TRUE(Log::WasCaptured("Verify Failed: Code: 404 Content: no such order"));
}

// A JSON object gets "Subscription" set to false with its key order kept. Text that does not
// parse, and JSON that is not an object, come back unchanged.
TEST_F(AttributionTest, ReceiptsAreRewrittenOnlyWhenTheyAreObjects) {
    EXPECT_EQ(TrackingController::RewriteReceipt(R"({"a":1,"Subscription":true})"),
              R"({"a":1,"Subscription":false})");
    EXPECT_EQ(TrackingController::RewriteReceipt("not json"), "not json");
    EXPECT_EQ(TrackingController::RewriteReceipt("[1]"), "[1]");
}

TEST_F(AttributionTest, LevelEventsUseTheTokenTableOnceStarted) {
    Online();
    Frames(1);
    // "BAD!" fails the check on the form of a token, so level2 gets no entry and two of the three
    // remain.
    Tracking()->SetTokens("abcdefghijk1",
                          {{"level1", "aaaaa1"}, {"level2", "BAD!"}, {"game_complete", "zzzzz9"}}, "ppppp1");
    EXPECT_EQ(Tracking()->EventTokens().size(), 2u) << "a token of the wrong form is left out";
    Tracking()->SendLevelEvent(1);
    EXPECT_TRUE(Sdk()->Events().empty()) << "nothing before the start";
    Tracking()->OnTrackingEnabled(true);
    // Of these four calls two send something: level 1 and the game's completion. Level 2 lost its
    // token above and level 36 was never in the table, so both pass without an event.
    Tracking()->SendLevelEvent(1);
    Tracking()->SendLevelEvent(2);
    Tracking()->SendLevelEvent(36);
    Tracking()->OnGameCompleteEvent();
    ASSERT_EQ(Sdk()->Events().size(), 2u);
    EXPECT_EQ(Sdk()->Events()[0].Token, "aaaaa1");
    EXPECT_EQ(Sdk()->Events()[1].Token, "zzzzz9");
    // The shipped settings hold every token the table names.
    auto settings = OnlineServicesSettings::Load(Paths::DataDir());
    EXPECT_TRUE(settings.Problems.empty());
    EXPECT_EQ(settings.EventTokens.size(), 36u);
    // The app token has 12 characters and the event tokens have 6 each; a wrong length in the
    // shipped file would fail here.
    EXPECT_TRUE(TrackingController::IsToken(settings.AppToken, 12));
    for (auto& [name, token] : settings.EventTokens)
        EXPECT_TRUE(TrackingController::IsToken(token, 6)) << name;
}

class SocialTest : public OnlineTest {
protected:
    SocialController* Controller() const { return ControllerManager::Instance->SocialController; }
    LocalSocialService* Sdk() const { return dynamic_cast<LocalSocialService*>(Controller()->Service()); }
};

// The first event starts the initialisation and later ones wait for it. If it fails, the waiting
// events are lost, but the next event tries again, which is why the second round needs a new
// CustomEvent.
TEST_F(SocialTest, EventsWaitForTheInitialisationAndAFailedOneIsTriedAgain) {
    Online();
    Sdk()->Settings().InitSucceeds = false;
    Controller()->CustomEvent("custom_iap", {});
    Controller()->CustomEvent("show-interstitial", {});
    EXPECT_EQ(Sdk()->InitCalls(), 1) << "one initialisation at a time";
    Seconds(1.0f);
    EXPECT_TRUE(Sdk()->AppEvents().empty()) << "the failed initialisation drops what waited";
    Sdk()->Settings().InitSucceeds = true;
    Controller()->CustomEvent("custom_iap", {}, 2.5);
    EXPECT_EQ(Sdk()->InitCalls(), 2);
    Seconds(1.0f);
    // Just the event sent after the failure arrives; the two from before are not sent afterwards.
    ASSERT_EQ(Sdk()->AppEvents().size(), 1u);
    EXPECT_EQ(Sdk()->AppEvents()[0].ValueToSum, 2.5);
    EXPECT_FALSE(Controller()->IsLoggedIn());
}

TEST_F(SocialTest, ActivationsOnTheAdSdkStartAndOnEveryReturnToTheApp) {
    Online();
    ControllerManager::Instance->AdvertisementController->TrackingEnabled.Raise(
        true);  // initialises, no activation yet
    Seconds(1.0f);
    EXPECT_TRUE(Sdk()->IsInitialized());
    EXPECT_EQ(Sdk()->Activations(), 0);
    ControllerManager::Instance->AdvertisementController->TrackingEnabled.Raise(true);
    EXPECT_EQ(Sdk()->Activations(), 1);
    Controller()->OnApplicationFocus(false);
    Controller()->OnApplicationFocus(true);
    EXPECT_EQ(Sdk()->Activations(), 2);
    EXPECT_TRUE(Journal().Contains("social", "activate_app"));
}

class GamingServicesTest : public OnlineTest {};

// The registry's own core controller covers the success, and a second one, built by hand, covers
// the failure.
TEST_F(GamingServicesTest, TheCoreInitialisesOnTheFirstFrameAndAFailureIsOnlyLogged) {
    auto* registry = Online();
    auto* core = registry->ServicesCoreController;
    EXPECT_EQ(core->environment, "production");
    EXPECT_FALSE(core->IsServicesCoreInitialized());
    Seconds(1.0f);
    EXPECT_TRUE(core->IsServicesCoreInitialized());
    EXPECT_TRUE(Journal().Contains("servicescore", "initialized"));

    auto* object = GameObject::Create("Core");
    auto* failing = object->AddComponent<ServicesCoreController>();
    // The service has to be in place before the component's first frame, because the
    // initialisation starts there. The false makes it fail.
    failing->SetService(std::make_shared<LocalGamingServicesCore>(LocalGamingServicesSettings{0.1f, false}));
    Seconds(1.0f);
    EXPECT_FALSE(failing->IsServicesCoreInitialized());
    EXPECT_TRUE(
        Log::WasCaptured("Gaming services failed to initialise: the gaming services could not start"));
}

TEST_F(GamingServicesTest, LevelAnalyticsInitialisesOnCreationAndSendsProgressionTexts) {
    auto* registry = Online();
    auto* levels = registry->LevelAnalyticsController;
    auto* sdk = dynamic_cast<LocalGameAnalyticsService*>(levels->Service());
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_TRUE(sdk->IsListeningToAdImpressions());
    levels->SendLevelStarted(2, 3, 14);
    levels->SendLevelCompleted(2, 3, 14);
    levels->SendLevelFailedEvent(2, 3, 15);
    ASSERT_EQ(sdk->Progressions().size(), 3u);
    using Status = GameAnalyticsService::ProgressionStatus;
    const Status statuses[] = {Status::Start, Status::Complete, Status::Fail};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sdk->Progressions()[i].Status, statuses[i]);
        EXPECT_EQ(sdk->Progressions()[i].Progression1, "E_2");
        EXPECT_EQ(sdk->Progressions()[i].Progression2, "A_3");
    }
    EXPECT_EQ(sdk->Progressions()[2].Progression3, "L_15");
    // The log line names the episode and the level but leaves out the middle part, "A_3".
    EXPECT_TRUE(Log::WasCaptured("Start: E_2 L_14"));
    EXPECT_TRUE(Log::WasCaptured("Fail: E_2 L_15"));
}

// An empty or unknown code gives the shared unknown flag and not null, so a caller can draw the
// result without a check.
TEST_F(GamingServicesTest, FlagsByCountryCodeWithTheUnknownFlagForTheRest) {
    auto* registry = Online();
    Frames(1);
    auto* flags = registry->CountryFlagController;
    EXPECT_EQ(flags->GetCountryFlag(""), flags->UnknownFlag.get());
    EXPECT_EQ(flags->GetCountryFlag("zz"), flags->UnknownFlag.get());
    EXPECT_FALSE(flags->HasCountry("zz"));
    for (const auto& code : FlagPainter::Countries()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(flags->HasCountry(code));
        const PixelImage* flag = flags->GetCountryFlag(code);
        ASSERT_NE(flag, nullptr);
        EXPECT_NE(flag, flags->UnknownFlag.get());
        EXPECT_EQ(flag->Width, FlagPainter::WIDTH);
        EXPECT_EQ(flag->Height, FlagPainter::HEIGHT);
        // Compares the pixels as well as the pointer, so a country whose painting came out the
        // same as the unknown flag would be noticed.
        EXPECT_NE(flag->Pixels, flags->UnknownFlag->Pixels);
    }
    // Spot checks of the painting: France is blue, white, red from the left; Germany black on top.
    const PixelImage* fr = flags->GetCountryFlag("fr");
    EXPECT_EQ(fr->At(2, 16), (PixelImage::Pixel{0, 35, 149, 255}));
    EXPECT_EQ(fr->At(24, 16), (PixelImage::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(fr->At(45, 16), (PixelImage::Pixel{237, 41, 57, 255}));
    const PixelImage* de = flags->GetCountryFlag("de");
    EXPECT_EQ(de->At(24, 2), (PixelImage::Pixel{0, 0, 0, 255}));
    const PixelImage* jp = flags->GetCountryFlag("jp");
    EXPECT_EQ(jp->At(24, 16), (PixelImage::Pixel{188, 0, 45, 255}));
    EXPECT_EQ(jp->At(1, 1), (PixelImage::Pixel{255, 255, 255, 255}));
}

// The links to the profile and the network are set by Init, not when the component is created.
TEST_F(GamingServicesTest, FunctionsTakeTheProfileAndTheNetworkWhenInitialised) {
    auto* registry = Online();
    auto* functions = registry->FunctionsController;
    EXPECT_FALSE(functions->IsInitialised());
    functions->Init();
    EXPECT_EQ(functions->User, registry->UserController);
    EXPECT_EQ(functions->Network, registry->NetworkController);
}

// Feeds one text with several kinds of mistake to the parser and checks that each one keeps its
// default and leaves a line in Problems, while good neighbours such as ConversionHost are still
// read.
TEST(OnlineServicesSettingsTest, WrongTypesAndMissingFieldsKeepTheDefaultsWithALine) {
    auto settings = OnlineServicesSettings::Parse(
        R"({"backend":{"Host":"ftp://x","ConversionHost":"https://rates.example","MaxBodyBytes":"big",
            "MaxRedirects":3,"ReachabilityIntervalSeconds":30,"ReachabilityTimeoutMs":5000,
            "AnalyticsBatchSize":50,"AnalyticsBatchSeconds":10},
            "attribution":{"AppToken":7,"PurchaseToken":"abc123","EventTokens":{"level1":"abcdef","level2":5}},
            "servicesCore":[]})",
        "test.json");
    EXPECT_EQ(settings.BackendHost, "") << "a host that is not http(s) is refused";
    EXPECT_EQ(settings.ConversionHost, "https://rates.example");
    // "big" is not a number, so the default of 256 KiB stays.
    EXPECT_EQ(settings.MaxBodyBytes, 256u * 1024u);
    EXPECT_EQ(settings.AppToken, "");
    EXPECT_EQ(settings.PurchaseToken, "abc123");
    // level2 has a number where a token belongs and is left out; level1 stays.
    EXPECT_EQ(settings.EventTokens.size(), 1u);
    EXPECT_EQ(settings.ServicesEnvironment, "production");
    // Joins the problems into one text, so the checks do not depend on their order and a failure
    // prints them all.
    std::string all;
    for (auto& p : settings.Problems) all += p + "\n";
    for (const char* what :
         {"backend.Host", "backend.MaxBodyBytes", "attribution.AppToken", "attribution.EventTokens.level2",
          "no \"social\" section", "\"servicesCore\" is not"})
        EXPECT_NE(all.find(what), std::string::npos) << what << " in\n" << all;
    // Text that is not JSON at all also returns settings, with the failure noted in Problems.
    EXPECT_FALSE(OnlineServicesSettings::Parse("not json", "x").Problems.empty());
}
