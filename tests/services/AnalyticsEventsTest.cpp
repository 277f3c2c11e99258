#include "OnlineTestSupport.h"
#include "economy/WorkshopUpgrade.h"
#include "platform/services/AdMediationService.h"
#include "platform/services/LocalSocialService.h"
#include "services/AdvertisementController.h"
#include "services/SocialController.h"

class AnalyticsEventsTest : public OnlineTest {
protected:
    AnalyticsController* Controller() const { return ControllerManager::Instance->AnalyticsController; }
    // Gives the names in the order of sending, which several tests compare as a whole.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (auto& e : Analytics()->Events()) names.push_back(e.Name);
        return names;
    }
    // Returns the first event of that name, or null if none was sent. The pointer refers to the
    // service's own record, so use it before more events are sent.
    const LocalAnalyticsService::SentEvent* Find(const std::string& name) const {
        for (auto& e : Analytics()->Events())
            if (e.Name == name) return &e;
        return nullptr;
    }
    LocalSocialService* Social() const {
        return dynamic_cast<LocalSocialService*>(ControllerManager::Instance->SocialController->Service());
    }
    std::vector<std::string> SocialNames() const {
        std::vector<std::string> names;
        for (auto& e : Social()->AppEvents()) names.push_back(e.Name);
        return names;
    }
    // Flattens the parameters into one text so that names, values and order are checked together.
    // Whole numbers are written without decimals, as in "episode=2;", and others by std::to_string
    // with six, so 4.99 becomes "value=4.990000;".
    static std::string Param(const LocalAnalyticsService::SentEvent& e) {
        std::string out;
        for (auto& p : e.Parameters)
            out += p.Name + "=" +
                   (p.IsNumber ? (p.IsInteger ? std::to_string(static_cast<long long>(p.Number))
                                              : std::to_string(p.Number))
                               : p.Text) +
                   ";";
        return out;
    }
};

// Custom events sent too early are kept and go out in reverse order once the service is ready, so
// the one sent last, rewarded_StoreGem, is the first to arrive.
TEST_F(AnalyticsEventsTest, EventsSentBeforeTheServiceIsReadyGoNewestFirst) {
    Online();
    auto* analytics = Controller();
    analytics->SendCustomEvent("D0");
    analytics->SendCustomEvent("playTime30secs");
    analytics->SendCustomEvent("rewarded_StoreGem");
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(analytics->PendingEvents().size(), 3u);
    StartAnalytics();
    auto names = EventNames();
    // The first-session event settles later than the queue is sent.
    names.erase(std::remove(names.begin(), names.end(), "FIRST_SESSION_RC"), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"rewarded_StoreGem", "playTime30secs", "D0"}));
    EXPECT_TRUE(analytics->PendingEvents().empty());
    EXPECT_TRUE(Journal().Contains("analytics", "D0")) << "the stand-in journals what it sends";
}

// Passes 90 interstitials and 12 rewarded views through the real events. The reports are 15 names
// for interstitials, from 10 to 80 in steps of five, and one for rewarded views, at 10.
TEST_F(AnalyticsEventsTest, AdViewsCountInTheProfileAndEveryFifthFromTenToEightySends) {
    Online();
    StartAnalytics();
    auto* ads = ControllerManager::Instance->AdvertisementController;
    for (int i = 0; i < 90; ++i) ads->OnInterstitialAdOpened.Raise();
    for (int i = 0; i < 12; ++i) ads->OnRewardedAdRewarded.Raise();
    Seconds(1.0f);
    std::vector<std::string> expected;
    for (int n = 10; n <= 80; n += 5) expected.push_back("InterstitialCount" + std::to_string(n));
    // The rewarded views were raised after all the interstitials, so their only report comes last.
    expected.push_back("RewardedCount10");
    std::vector<std::string> counting;
    // Filtering by "Count" leaves out unrelated events, such as the one for the first session.
    for (auto& name : EventNames())
        if (name.find("Count") != std::string::npos) counting.push_back(name);
    EXPECT_EQ(counting, expected) << "the 9th, 11th and 85th send nothing";
    std::vector<std::string> social;
    for (auto& name : SocialNames())
        if (name.find("Count") != std::string::npos) social.push_back(name);
    EXPECT_EQ(social, expected) << "the same names go to the social SDK";
    const auto& mirror = Social()->AppEvents();
    auto it =
        std::find_if(mirror.begin(), mirror.end(), [](auto& e) { return e.Name == "InterstitialCount15"; });
    ASSERT_NE(it, mirror.end());
    ASSERT_EQ(it->Parameters.size(), 1u);
    EXPECT_EQ(it->Parameters[0].Name, "count");
    EXPECT_EQ(it->Parameters[0].Number, 15.0);
    auto* user = ControllerManager::Instance->UserController;
    EXPECT_EQ(user->GetInterstitialCount(), 90);
    EXPECT_EQ(user->GetRewardedCount(), 12);
    // Looks into the stored text itself, since the getters above would also pass if the count had
    // been changed in memory only.
    EXPECT_NE(Store->Get(UserController::USER_KEY).value_or("").find("\"InterstitialCount\":90"),
              std::string::npos)
        << "the count is stored";
}

// Unlike custom events, the counting and offer-response events are not queued. Ten views reach the
// first report while the service is unavailable, and starting it later does not bring that report
// back.
TEST_F(AnalyticsEventsTest, CountingEventsAreDroppedWhileTheServiceIsUnavailable) {
    Online();
    Frames(1);  // the controller hears the ad controller from its first frame
    for (int i = 0; i < 10; ++i)
        ControllerManager::Instance->AdvertisementController->OnInterstitialAdOpened.Raise();
    EXPECT_TRUE(EventNames().empty());
    EXPECT_TRUE(Controller()->PendingEvents().empty());
    Controller()->SendOfferPopupResponseEvent("Gem", true);
    StartAnalytics();
    EXPECT_EQ(Find("InterstitialCount10"), nullptr);
    EXPECT_EQ(Find("rewarded_offer_resp"), nullptr) << "dropped, not queued";
    // The same call goes through once the service is ready, which shows that only the timing
    // stopped the first one.
    Controller()->SendOfferPopupResponseEvent("Cash", false);
    ASSERT_NE(Find("rewarded_offer_resp"), nullptr);
    // The answer is sent as the text "False", with a capital letter.
    EXPECT_EQ(Param(*Find("rewarded_offer_resp")), "offer_type=Cash;response=False;");
}

TEST_F(AnalyticsEventsTest, AdRevenueSendsAnImpressionAndOnlyPositiveRevenue) {
    Online();
    StartAnalytics();
    struct Case {
        const char* Network;
        double Revenue;
        const char* Source;
        bool SendsRevenue;
    };
    // The two cases cover both rules: "Google AdMob" is renamed to "admob" while "Unity Ads" is
    // kept, and a revenue of 0 sends no f_revenue.
    const Case cases[] = {{"Google AdMob", 0.0, "admob", false}, {"Unity Ads", 0.0125, "Unity Ads", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Network);
        const std::size_t before = Analytics()->Events().size();
        // Raises the event itself and skips the SDK callback, so the result is there without
        // running a frame.
        ControllerManager::Instance->AdvertisementController->OnAdRevenuePaidEvent.Raise(
            AdInfo{c.Network, "0123456789abcdef", "REWARDED", "StoreGem", "crv", "dsp", c.Revenue});
        const auto& events = Analytics()->Events();
        // Stops here on a wrong count, because the lines below index from the old size.
        ASSERT_EQ(events.size() - before, c.SendsRevenue ? 2u : 1u);
        const auto& impression = events[before];
        EXPECT_EQ(impression.Name, "ad_impression");
        EXPECT_EQ(Param(impression), std::string("ad_platform=AppLovin;ad_source=") + c.Source +
                                         ";ad_unit_name=0123456789abcdef;ad_format=REWARDED;value=" +
                                         std::to_string(c.Revenue) + ";currency=USD;");
        if (c.SendsRevenue) {
            EXPECT_EQ(events[before + 1].Name, "f_revenue");
            EXPECT_EQ(Param(events[before + 1]), "currency=USD;value=" + std::to_string(c.Revenue) + ";");
        }
    }
}

TEST_F(AnalyticsEventsTest, ParameterisedEventsCarryTheirParametersInOrder) {
    Online();
    auto* analytics = Controller();
    // Sent directly, even before the service is available.
    analytics->SendRunStartEvent(2, 7);
    analytics->SendRunCompleteEvent(2, 7, 13);
    analytics->SendWorkshopUpgradeEvent(WorkshopUpgrade::CriticalChance, 4);
    analytics->SendRevenueEvent("EUR", 4.99, "velmora.gem1");
    EXPECT_EQ(Param(*Find("run_start")), "episode=2;run_count=7;");
    EXPECT_EQ(Param(*Find("run_complete")), "episode=2;level_reached=13;run_count=7;");
    EXPECT_EQ(Param(*Find("workshop_upgrade")), "workshop_level=4;workshop_type=CriticalChance;");
    EXPECT_EQ(Param(*Find(AnalyticsController::PURCHASE_EVENT)),
              "currency=EUR;value=" + std::to_string(4.99) + ";item_id=velmora.gem1;");
    Seconds(1.0f);  // the social SDK initialises, then logs what waited
    // The list is complete, so of the four events above only the revenue one reaches the social
    // SDK, and it does so as two events.
    EXPECT_EQ(SocialNames(), (std::vector<std::string>{"fb_mobile_add_to_cart", "custom_iap"}));
    const auto& cart = Social()->AppEvents()[0];
    // The amount travels as the event's optional sum and not among its parameters, which hold just
    // the currency.
    ASSERT_TRUE(cart.ValueToSum.has_value());
    EXPECT_DOUBLE_EQ(*cart.ValueToSum, 4.99);
    ASSERT_EQ(cart.Parameters.size(), 1u);
    EXPECT_EQ(cart.Parameters[0].Name, "fb_currency");
    EXPECT_EQ(cart.Parameters[0].Text, "EUR");
}

TEST_F(AnalyticsEventsTest, StringEventsAreMirroredToTheSocialSdk) {
    Online();
    StartAnalytics();
    Controller()->SendStringEvent("show-interstitial");
    Seconds(1.0f);
    EXPECT_NE(Find("show-interstitial"), nullptr);
    EXPECT_EQ(SocialNames(), std::vector<std::string>{"show-interstitial"});
}

TEST_F(AnalyticsEventsTest, AFirstSessionWithAFailedFetchSendsNoRc) {
    GameServiceOptions options;
    options.RemoteConfigFails = true;
    auto* registry = Registry(options);
    registry->UserController->InitUser();
    ASSERT_TRUE(registry->UserController->IsFirstSession());
    StartAnalytics();
    Seconds(2.0f);
    EXPECT_NE(Find("FIRST_SESSION_NORC"), nullptr);
    EXPECT_EQ(Find("FIRST_SESSION_RC"), nullptr);
}

#ifndef NDEBUG
// A controller built without the collaborators it reports to is a wiring error, not a quiet skip.
using AnalyticsWiringDeathTest = EngineTest;

TEST_F(AnalyticsWiringDeathTest, StartingWithoutTheAdvertsItCountsStopsTheDebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GameObject::Create("Analytics")->AddComponent<AnalyticsController>();
            Frames(1);
        },
        "Wiring error: analytics wired to the adverts");
}
#endif
