#include <cmath>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "AdTestSupport.h"
#include "economy/ConfigController.h"
#include "platform/services/LocalAdOverlay.h"
#include "platform/services/ServiceJournal.h"
#include "platform/ui/UiDriver.h"
#include "services/RewardedVideoOffer.h"

namespace {
/// Counts raises of an instance event.
struct Counter {
    int Count = 0;
    Subscription Sub;
    // The handler captures this, so a Counter has to stay at the address where it was built; a
    // copy would leave the handler adding to the old object. Count is declared before Sub, so it
    // is already zero when the subscription is made.
    explicit Counter(Event<>& e) : Sub(e.Subscribe([this] { ++Count; })) {}
};
/// The parameters of the latest ad event the game-analytics SDK received; null when none.
nlohmann::json LastGameAnalyticsAdEvent() {
    const auto& entries = ControllerManager::Instance->Journal->Entries();
    // Walks from the newest entry back, so the first match is the latest ad event.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->Service == "gameanalytics" && it->Name == "ad_event")
            return nlohmann::json::parse(it->Parameters);
    // nullptr becomes a JSON null, so callers check is_null() before they index the result.
    return nullptr;
}
}  // namespace

TEST_F(AdTest, SdkStartsAfterTheWaitAndLoadsARewardedVideo) {
    ControllerManager* registry = Registry(QuickAds());
    registry->UserController->InitUser();
    bool tracking = false;
    Subscription t = Ads()->TrackingEnabled.Subscribe([&](bool on) { tracking = on; });
    Frames(1);
    Ads()->Init();
    EXPECT_TRUE(Log::WasCaptured("AdvertisementController Start Complete"));
    EXPECT_EQ(AdvertisementController::RewardedAdRequestTime, -1.0f);
    Seconds(1.9f);
    EXPECT_EQ(Journaled("Initialize"), 0) << "the SDK waits 2 s";
    EXPECT_FALSE(Ads()->IsRewardedVideoLoaded());
    Seconds(0.2f);
    EXPECT_TRUE(tracking);
    EXPECT_EQ(Journaled("SetIsAgeRestrictedUser false"), 1);
    EXPECT_EQ(Journaled("Load REWARDED"), 1);
    EXPECT_EQ(Journaled("Load INTER"), 0) << "the interstitial fill is off by default";
    EXPECT_GE(AdvertisementController::RewardedAdRequestTime, 2.0f);
    Seconds(LOAD + 0.1f);
    EXPECT_TRUE(Ads()->IsRewardedVideoLoaded());
}

// Each case calls one SDK callback and checks that the matching event is held back until the next
// frame. Code that reacts to these events therefore runs in the frame loop and not inside the
// SDK's call.
TEST_F(AdTest, LoadAndRevenueEventsArriveOneFrameAfterTheCallback) {
    StartAds();
    AdInfo info{"Google AdMob", "8c41e0a9d7b3f215", "REWARDED", "rewarded", "crv1", "dsp", 0.01};
    struct Case {
        const char* Name;
        Event<>* Raised;
        std::function<void()> Callback;
    };
    bool revenue = false;
    Subscription r = Ads()->OnAdRevenuePaidEvent.Subscribe([&](const AdInfo&) { revenue = true; });
    // The table holds pointers to events without arguments, but the revenue event carries an
    // AdInfo. This local event is raised from the real one so that revenue fits the same table.
    Event<> revenueSeen;
    Subscription forward = Ads()->OnAdRevenuePaidEvent.Subscribe([&](const AdInfo&) { revenueSeen.Raise(); });
    for (const Case& c : {
             Case{"rewarded loaded", &Ads()->OnRewardedAdLoaded, [&] { Ads()->OnRewardedLoaded("u", info); }},
             Case{"interstitial loaded", &Ads()->OnInterstitialAdLoaded,
                  [&] { Ads()->OnInterstitialLoaded("u", info); }},
             Case{"rewarded display failed", &Ads()->OnRewardedAdFailedToDisplay,
                  [&] {
                      Ads()->OnRewardedDisplayFailed("u", {-23, "x"}, info);
                  }},
             Case{"banner loaded", &Ads()->OnBannerAdLoaded, [&] { Ads()->OnBannerLoaded("u", info); }},
             Case{"revenue paid", &revenueSeen, [&] { Ads()->OnAdRevenuePaid("u", info); }},
         }) {
        SCOPED_TRACE(c.Name);
        // A new Counter for each case starts at 0, so raises from earlier cases are not counted.
        Counter seen(*c.Raised);
        c.Callback();
        EXPECT_EQ(seen.Count, 0) << "not inside the callback";
        Frames(1);
        EXPECT_EQ(seen.Count, 1);
    }
    EXPECT_TRUE(revenue);
}

// In contrast to the load events, displayed and hidden are passed on inside the callback. No frame
// is run between the calls and the checks, so a change that deferred them would fail here.
TEST_F(AdTest, ShownEventsArriveAtOnceWithTheirLines) {
    StartAds();
    Counter opened(Ads()->OnInterstitialAdOpened);
    Counter closed(Ads()->OnInterstitialAdClosed);
    AdInfo info{"AppLovin", "3f9a1c07b2e45d86", "INTER", "interstitial", "crv2", "AppLovin Exchange", 0.0};
    Ads()->OnInterstitialDisplayed("u", info);
    EXPECT_EQ(opened.Count, 1);
    EXPECT_TRUE(CrashLogged("OnInterstitialShow"));
    Ads()->OnInterstitialHidden("u", info);
    EXPECT_EQ(closed.Count, 1);
    EXPECT_TRUE(CrashLogged("OnInterstitialDismiss"));
    // The fill is off by default, so no interstitial was loaded at the start and this single load
    // is the replacement made by the hidden callback.
    EXPECT_EQ(Journaled("Load INTER"), 1) << "a hidden interstitial is replaced at once";
    // The latest ad event is still the "Show" one although the advert has since been hidden, so
    // hiding sends no ad event of its own.
    auto shown = LastGameAnalyticsAdEvent();
    ASSERT_FALSE(shown.is_null());
    EXPECT_EQ(shown["action"], "Show");
    EXPECT_EQ(shown["ad_type"], "Interstitial");
    EXPECT_EQ(shown["ad_sdk_name"], "AppLovin");
    // The placement sent here is the ad unit, the second field of the AdInfo, and not its fourth
    // field, "interstitial".
    EXPECT_EQ(shown["placement"], "3f9a1c07b2e45d86");
}

TEST_F(AdTest, RewardBeforeCloseIsAppliedOnClose) {
    GameServiceOptions options = QuickAds();
    options.AdsAutoClose = false;  // the player closes it, as in the window
    StartAds(options);
    Seconds(LOAD + 0.1f);
    RewardedVideoOffer offer(*Ads(), RewardedType::StoreGem, false);
    ASSERT_TRUE(offer.CanShow());
    Counter rewardedSeen(Ads()->OnRewardedAdRewarded);
    int closes = 0;
    bool granted = false;
    ASSERT_TRUE(offer.Show([&](bool rewarded) {
        ++closes;
        granted = rewarded;
    }));
    EXPECT_TRUE(AnalyticsSent("rewarded_StoreGem"));
    Seconds(5.2f);
    EXPECT_EQ(rewardedSeen.Count, 1) << "the video played to its end";
    EXPECT_EQ(closes, 0) << "nothing is granted before the close";
    EXPECT_TRUE(Stand()->Overlay()->IsCloseShown());
    EXPECT_EQ(Stand()->Overlay()->CountdownText(), "Reward earned!");
    ASSERT_TRUE(Stand()->CloseAd());
    Frames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(granted);
    EXPECT_FALSE(offer.IsShowing());
    EXPECT_EQ(User()->GetRewardedCount(), 1);
    EXPECT_EQ(Journaled("Load REWARDED"), 2) << "a closed video is replaced at once";
    EXPECT_EQ(Analytics()->CrashLines().back().rfind("RW-Closed-", 0), 0u);
}

TEST_F(AdTest, CloseBeforeTheRewardGrantsNothing) {
    GameServiceOptions options = QuickAds();
    options.AdsAutoClose = false;
    StartAds(options);
    Seconds(LOAD + 0.1f);
    RewardedVideoOffer offer(*Ads(), RewardedType::GameSpeed, true);
    int closes = 0;
    bool granted = true;
    ASSERT_TRUE(offer.Show([&](bool rewarded) {
        ++closes;
        granted = rewarded;
    }));
    Seconds(2.0f);
    EXPECT_EQ(Stand()->Overlay()->CountdownText(), "Reward in 3s");
    EXPECT_FALSE(Stand()->Overlay()->IsCloseShown());
    // The skip button, tapped through real hit-testing.
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("AdSkipButton")));
    Frames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(granted);
    EXPECT_EQ(User()->GetRewardedCount(), 0);
    Seconds(6.0f);
    EXPECT_EQ(closes, 1) << "the handler runs once";
    EXPECT_EQ(Journaled("Reward"), 0);
}

TEST_F(AdTest, DisplayFailureReloadsAndGrantsNothing) {
    struct Case {
        const char* Name;
        bool Interstitial;
    };
    for (Case c : {Case{"rewarded", false}, Case{"interstitial fill", true}}) {
        SCOPED_TRACE(c.Name);
        GameServiceOptions options = QuickAds();
        options.AdsFailDisplay = 1.0f;
        options.InterstitialFillDefault = true;
        if (c.Interstitial) options.AdsRewardedFill = 0.0f;
        StartAds(options);
        Seconds(1.5f);  // analytics settles (fill on), the interstitial loads
        RewardedVideoOffer offer(*Ads(), RewardedType::OfferGem, true);
        ASSERT_EQ(offer.IsInterstitialFillLoaded() && !offer.IsRewardedVideoLoaded(), c.Interstitial);
        Counter failedRw(Ads()->OnRewardedAdFailedToDisplay);
        Counter failedIn(Ads()->OnInterstitialAdFailedToDisplay);
        const int loadsBefore = Journaled(c.Interstitial ? "Load INTER" : "Load REWARDED");
        int closes = 0;
        bool granted = true;
        ASSERT_TRUE(offer.Show([&](bool rewarded) {
            ++closes;
            granted = rewarded;
        }));
        Frames(3);
        EXPECT_EQ((c.Interstitial ? failedIn : failedRw).Count, 1);
        EXPECT_EQ(closes, 1) << "the screen hears the failure once and can resume";
        EXPECT_FALSE(granted);
        EXPECT_EQ(Journaled(c.Interstitial ? "Load INTER" : "Load REWARDED"), loadsBefore + 1);
        EXPECT_FALSE(Stand()->IsShowing());
        EXPECT_EQ(User()->GetRewardedCount() + User()->GetInterstitialCount(), 0);
        if (!c.Interstitial) {
            EXPECT_EQ(Analytics()->CrashLines().back().rfind("RW-FtoDisp-", 0), 0u);
        }
        Engine::Reset();
        SetUp();
    }
}

TEST_F(AdTest, FailedLoadsAreRetriedAfterThreeSecondsThenLessOften) {
    struct Case {
        const char* Name;
        const char* Journal;
        std::function<void(GameServiceOptions&)> Setup;
    };
    for (const Case& c : {
             Case{"rewarded", "Load REWARDED", [](GameServiceOptions& o) { o.AdsRewardedFill = 0.0f; }},
             Case{"interstitial", "Load INTER",
                  [](GameServiceOptions& o) {
                      o.InterstitialFillDefault = true;
                      o.AdsInterstitialFill = 0.0f;
                  }},
             Case{"banner", "Load BANNER", [](GameServiceOptions& o) { o.AdsFill = 0.0f; }},
         }) {
        SCOPED_TRACE(c.Name);
        GameServiceOptions options = QuickAds();
        c.Setup(options);
        StartAds(options);
        if (std::string(c.Name) == "banner") Ads()->LoadBanner();
        Seconds(1.0f);  // analytics settles; the first load is under way
        const int first = Journaled(c.Journal);
        ASSERT_GE(first, 1);
        // The failure answers after the load time (about 2.5 s); the retry follows 3 s later, not sooner.
        Seconds(2.2f);
        const int beforeRetry = Journaled(c.Journal);
        EXPECT_EQ(beforeRetry, first);
        Seconds(0.5f);
        EXPECT_EQ(Journaled(c.Journal), beforeRetry + 1);
        // Then each wait is longer (3-6 s, then 6-12 s, with the load time between): two or three
        // more in 20 s, where a fixed 3 s would make four.
        Seconds(20.0f);
        EXPECT_GE(Journaled(c.Journal), beforeRetry + 2) << "retried for as long as loads fail";
        EXPECT_LE(Journaled(c.Journal), beforeRetry + 3) << "each retry waits longer";
        Engine::Reset();
        SetUp();
    }
}

TEST_F(AdTest, FillOffNeverLoadsAnInterstitial) {
    GameServiceOptions options = QuickAds();
    options.AdsRewardedFill = 0.0f;
    StartAds(options);
    Seconds(30.0f);
    EXPECT_TRUE(ControllerManager::Instance->AnalyticsController->IsRemoteConfigFetched());
    EXPECT_EQ(Journaled("Load INTER"), 0);
    EXPECT_FALSE(Ads()->IsInterstitialLoaded());
    RewardedVideoOffer offer(*Ads(), RewardedType::CoinMultiplier, true);
    EXPECT_FALSE(offer.CanShow());
    EXPECT_FALSE(offer.Show([](bool) {}));
}

// The ad controller's flag follows the build default once analytics has reported: fetched true
// with default off gives false, and fetched false with default on gives true. If analytics never
// reports, the flag stays off even with the default on. The config controller's own flag does take
// the fetched value, so the two may differ.
TEST_F(AdTest, FillFlagFollowsTheDefaultsTable) {
    struct Case {
        const char* Name;
        bool BuildDefault;
        const char* Fetched;  // null: the key is not fetched
        bool AnalyticsAnswers;
        bool Expected;
    };
    const std::string file = std::string(VELMORA_BINARY_DIR) + "/ad_fill_remote.json";
    for (Case c : {Case{"fetched on, default off", false, "true", true, false},
                   Case{"fetched off, default on", true, "false", true, true},
                   Case{"nothing fetched, default on", true, nullptr, true, true},
                   Case{"never reported", true, nullptr, false, false}}) {
        SCOPED_TRACE(c.Name);
        {
            // The inner block closes the stream, and so writes the file out, before StartAds can
            // lead to its being read. Truncating matters because all cases share one file.
            std::ofstream out(file, std::ios::trunc);
            // Without a fetched value this writes "{}", which is valid JSON with no keys and not a
            // broken file.
            out << "{" << (c.Fetched ? std::string("\"INTER_FILL_KEY\": ") + c.Fetched : "") << "}";
        }
        GameServiceOptions options = QuickAds();
        options.RemoteConfigFile = file;
        options.InterstitialFillDefault = c.BuildDefault;
        // A negative delay means that analytics never becomes ready.
        if (!c.AnalyticsAnswers) options.AnalyticsReadyAfter = -1.0f;
        StartAds(options);
        Seconds(3.0f);
        ConfigController* config = ControllerManager::Instance->ConfigController;
        if (c.Fetched) {
            EXPECT_EQ(config->IsInterstitialFillEnabled, std::string(c.Fetched) == "true");
        }
        EXPECT_EQ(Ads()->IsInterstitialFillEnabled, c.Expected);
        // Compares "at least one load" with the expected flag, so one line covers both the on and
        // the off cases.
        EXPECT_EQ(Journaled("Load INTER") > 0, c.Expected);
        Engine::Reset();
        SetUp();
    }
}

TEST_F(AdTest, AlreadyStartedSdkIsReusedWithoutAStart) {
    ControllerManager* registry = Registry(QuickAds());
    registry->UserController->InitUser();
    auto stand = std::make_shared<LocalAdMediationService>(LocalAdSettings{});
    stand->Settings().StartSeconds = 0.0f;
    stand->Initialize(nullptr);
    Frames(1);
    stand->Poll();
    ASSERT_TRUE(stand->IsInitialized());
    Ads()->SetService(stand);
    bool tracking = false;
    Subscription t = Ads()->TrackingEnabled.Subscribe([&](bool on) { tracking = on; });
    Ads()->Init();
    Seconds(2.1f);
    EXPECT_TRUE(Log::WasCaptured("Ad SDK already started"));
    EXPECT_FALSE(tracking) << "no second start";
    EXPECT_EQ(Journaled("Initialize"), 1);
    EXPECT_EQ(Journaled("Load REWARDED"), 1);
    Seconds(2.5f);
    EXPECT_TRUE(Ads()->IsRewardedVideoLoaded()) << "the callbacks were added again";
}

// Follows a banner through its life: showing before the load does nothing, a second LoadBanner
// raises no second loaded event, and hiding removes the strip.
TEST_F(AdTest, BannerLoadsOnceAndShowsOnlyWhenLoaded) {
    StartAds();
    Counter loaded(Ads()->OnBannerAdLoaded);
    Ads()->ShowBanner();
    EXPECT_FALSE(AnalyticsSent("show-banner")) << "nothing to show yet";
    Ads()->LoadBanner();
    EXPECT_EQ(Journaled("SetBannerExtraParameter BANNER_AD_UNIT_ID adaptive_banner=true"), 1);
    EXPECT_EQ(Journaled("SetBannerBackgroundColor BANNER_AD_UNIT_ID opaque"), 1);
    Seconds(1.2f);
    EXPECT_TRUE(Ads()->IsBannerLoaded());
    Ads()->LoadBanner();
    Seconds(1.2f);
    EXPECT_EQ(loaded.Count, 1) << "only the first banner load is announced";
    Ads()->ShowBanner();
    EXPECT_TRUE(AnalyticsSent("show-banner"));
    EXPECT_NE(UiDriver::FindByName("AdBannerStrip"), nullptr);
    Ads()->HideBanner();
    // The strip is looked up a frame after HideBanner, once its removal has taken effect.
    Frames(1);
    EXPECT_EQ(UiDriver::FindByName("AdBannerStrip"), nullptr);
}

// Zero, negative, NaN and infinite revenue all still send an impression, with the value 0, but
// none of them sends f_revenue. Only the case of 0.012 sends both.
TEST_F(AdTest, RevenueReachesAnalyticsAndBrokenFiguresCountAsZero) {
    StartAds();
    struct Case {
        double Revenue;
        double Recorded;
        bool FRevenue;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (Case c : {Case{0.012, 0.012, true}, Case{0.0, 0.0, false}, Case{-0.5, 0.0, false},
                   Case{std::nan(""), 0.0, false}, Case{inf, 0.0, false}}) {
        SCOPED_TRACE(c.Revenue);
        // Events pile up over the loop, so each case compares with the count before it.
        const int fBefore = EventCount("f_revenue");
        AdInfo info{"Google AdMob", "8c41e0a9d7b3f215", "REWARDED", "rewarded", "crv", "dsp", c.Revenue};
        Ads()->OnAdRevenuePaid("8c41e0a9d7b3f215", info);
        Frames(1);
        auto* impression = LastEvent("ad_impression");
        ASSERT_NE(impression, nullptr);
        ASSERT_EQ(impression->Parameters.size(), 6u);
        EXPECT_EQ(impression->Parameters[0].Text, "AppLovin");
        EXPECT_EQ(impression->Parameters[1].Text, "admob");
        EXPECT_EQ(impression->Parameters[2].Text, "8c41e0a9d7b3f215");
        EXPECT_EQ(impression->Parameters[3].Text, "REWARDED");
        EXPECT_EQ(impression->Parameters[4].Name, "value");
        // An exact comparison works because a good figure is passed on unchanged. NaN would not
        // even equal itself, so that case passes only if the figure was replaced by 0.
        EXPECT_EQ(impression->Parameters[4].Number, c.Recorded);
        EXPECT_EQ(EventCount("f_revenue"), fBefore + (c.FRevenue ? 1 : 0));
    }
}

TEST_F(AdTest, AdViewsAreCountedAndEveryFifthFromTenToEightyReported) {
    StartAds();
    struct Case {
        int Count;
        bool Reported;
    };
    // The cases sit on both sides of each limit: 9 and 11 around the first report at 10, then 80
    // as the last report and 85 as a multiple of five beyond it.
    for (Case c :
         {Case{9, false}, Case{10, true}, Case{11, false}, Case{15, true}, Case{80, true}, Case{85, false}}) {
        SCOPED_TRACE(c.Count);
        // Sets the count one short so that the raise below reaches it: for the case 10 the profile
        // holds 9 and the event makes it 10.
        User()->SetInterstitialCount(c.Count - 1);
        User()->SetRewardedCount(c.Count - 1);
        Ads()->OnInterstitialAdOpened.Raise();
        Ads()->OnRewardedAdRewarded.Raise();
        EXPECT_EQ(User()->GetInterstitialCount(), c.Count);
        EXPECT_EQ(User()->GetRewardedCount(), c.Count);
        EXPECT_EQ(AnalyticsSent("InterstitialCount" + std::to_string(c.Count)), c.Reported);
        EXPECT_EQ(AnalyticsSent("RewardedCount" + std::to_string(c.Count)), c.Reported);
    }
}

// A network name of 40 characters is cut to its first 32 before it goes into the game-analytics
// event.
TEST_F(AdTest, LongNetworkNamesAreCutForTheAdEvent) {
    StartAds();
    const std::string name(40, 'n');
    Ads()->OnInterstitialLoaded("u", AdInfo{name, "unit", "INTER", "p", "c", "d", 0.0});
    auto loaded = LastGameAnalyticsAdEvent();
    ASSERT_FALSE(loaded.is_null());
    EXPECT_EQ(loaded["action"], "Loaded");
    EXPECT_EQ(loaded["ad_sdk_name"], std::string(32, 'n'));
    EXPECT_TRUE(CrashLogged("OnInterstitialReady"));
}

TEST_F(AdTest, InterstitialOverlayClosesAfterTwoSeconds) {
    GameServiceOptions options = QuickAds();
    options.InterstitialFillDefault = true;
    options.AdsRewardedFill = 0.0f;
    // Without the automatic close, the advert stays up until the test clicks its button.
    options.AdsAutoClose = false;
    StartAds(options);
    Seconds(1.5f);
    ASSERT_TRUE(Ads()->IsInterstitialLoaded());
    Ads()->ShowInterstitial();
    EXPECT_TRUE(Ads()->IsFirstInterstitialShown);
    EXPECT_TRUE(AnalyticsSent("show-interstitial"));
    Frames(2);
    GameObject* close = UiDriver::FindByName("AdCloseButton");
    ASSERT_NE(close, nullptr);
    // The button exists from the beginning but is hidden, so finding it is not enough; the test
    // has to ask whether it is shown.
    EXPECT_FALSE(UiDriver::IsShown(close));
    // 2.1 s is just past the 2 s for which the close button is held back.
    Seconds(2.1f);
    EXPECT_TRUE(UiDriver::IsShown(close));
    Counter closed(Ads()->OnInterstitialAdClosed);
    ASSERT_TRUE(UiDriver::Click(close));
    Frames(2);
    EXPECT_EQ(closed.Count, 1);
    EXPECT_EQ(User()->GetInterstitialCount(), 1);
    EXPECT_EQ(UiDriver::FindByName("AdOverlay"), nullptr);
}

// Settings are read field by field: a bad value keeps its default and adds a line to the problems,
// while good values beside it are taken. Only a file that cannot be parsed makes LoadSettings
// return false.
TEST_F(AdTest, SettingsFileWithWrongTypesKeepsTheDefaults) {
    const std::string file = std::string(VELMORA_BINARY_DIR) + "/ad_services.json";
    {
        std::ofstream out(file, std::ios::trunc);
        // The bad values differ in kind: text and null where numbers belong, a number in place of
        // an object, a fill above 1, a negative duration and a list entry that is not an object.
        out << R"({"Ads": {"StartSeconds": "soon", "Rewarded": {"LoadSeconds": 3, "Fill": 2, "FailDisplay": null},
                   "Interstitial": 7, "RewardedSeconds": -1, "Seed": 9, "Networks": [{"Name": "X", "DspName": "Y"}, 4]}})";
    }
    LocalAdSettings defaults;
    LocalAdSettings read;
    std::vector<std::string> problems;
    EXPECT_TRUE(LocalAdMediationService::LoadSettings(file, read, &problems));
    EXPECT_EQ(read.StartSeconds, defaults.StartSeconds);
    EXPECT_EQ(read.Rewarded.LoadSeconds, 3.0f) << "a good field beside bad ones is taken";
    EXPECT_EQ(read.Rewarded.Fill, defaults.Rewarded.Fill);
    EXPECT_EQ(read.Rewarded.FailDisplay, defaults.Rewarded.FailDisplay);
    EXPECT_EQ(read.Interstitial.Fill, defaults.Interstitial.Fill);
    EXPECT_EQ(read.RewardedSeconds, defaults.RewardedSeconds);
    EXPECT_EQ(read.Seed, 9u);
    // The entry 4 is left out and reported, while the valid network beside it stays.
    ASSERT_EQ(read.Networks.size(), 1u);
    EXPECT_EQ(read.Networks[0].Name, "X");
    auto mentions = [&](const std::string& what) {
        for (auto& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    for (const char* field : {"Ads.StartSeconds", "Ads.Rewarded.Fill", "Ads.Rewarded.FailDisplay",
                              "Ads.Interstitial", "Ads.RewardedSeconds", "Ads.Networks"})
        EXPECT_TRUE(mentions(field)) << field;

    {
        std::ofstream out(file, std::ios::trunc);
        // The array is never closed, so the whole file fails to parse.
        out << "[1, 2";
    }
    problems.clear();
    LocalAdSettings garbled;
    EXPECT_FALSE(LocalAdMediationService::LoadSettings(file, garbled, &problems));
    EXPECT_EQ(garbled.RewardedAdUnitId, defaults.RewardedAdUnitId);
    EXPECT_FALSE(problems.empty());

    // The shipped file is complete: nothing falls back.
    problems.clear();
    LocalAdSettings shipped;
    EXPECT_TRUE(LocalAdMediationService::LoadSettings(
        std::string(VELMORA_SOURCE_DATA_DIR) + "/settings/services.json", shipped, &problems));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(shipped.SdkKey.size(), 86u);
    EXPECT_EQ(shipped.RewardedAdUnitId.size(), 16u);
}

// The rewarded crash lines do not depend on analytics, but the interstitial ones do: with
// analytics unavailable, the same callbacks write the first kind and leave out the second.
TEST_F(AdTest, RewardedLinesAreWrittenEvenWhileAnalyticsIsUnavailable) {
    GameServiceOptions options = QuickAds();
    options.AnalyticsUnavailable = true;
    StartAds(options);
    ASSERT_FALSE(ControllerManager::Instance->AnalyticsController->IsAvailable());
    AdInfo info{"Unity Ads", "u", "REWARDED", "p", "crv7", "Unity Exchange", 0.0};
    Ads()->OnRewardedLoaded("u", info);
    Ads()->OnInterstitialLoaded("u", info);
    Ads()->OnInterstitialLoadFailed("u", {204, "No Fill"});
    // The line joins the network, the fifth and the sixth field of the AdInfo with hyphens.
    EXPECT_TRUE(CrashLogged("RW-AdLoaded-Unity Ads-crv7-Unity Exchange"));
    EXPECT_FALSE(CrashLogged("OnInterstitialReady"));
    EXPECT_FALSE(CrashLogged("OnInterstitialFail"));
}

TEST_F(AdTest, AdvertOutlivesASceneChangeAndTheAppQuittingUnderIt) {
    GameServiceOptions options = QuickAds();
    options.AdsAutoClose = false;
    StartAds(options);
    Seconds(LOAD + 0.1f);
    {
        RewardedVideoOffer offer(*Ads(), RewardedType::EventBoss, false);
        ASSERT_TRUE(offer.Show([](bool) { FAIL() << "the screen that asked has gone"; }));
        Frames(2);
    }  // the asking screen goes while the advert plays
    SceneManager::LoadScene("TestScene");
    SceneManager::CommitPendingLoad();
    Seconds(1.0f);
    EXPECT_NE(UiDriver::FindByName("AdOverlay"), nullptr) << "the overlay is kept across scene loads";
    Seconds(5.0f);
    EXPECT_EQ(User()->GetRewardedCount(), 1) << "the reward is still counted";
    // TearDown resets the engine with the overlay on screen.
}
