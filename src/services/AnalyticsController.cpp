#include "services/AnalyticsController.h"

#include "economy/UserController.h"
#include "economy/WorkshopUpgrade.h"
#include "platform/core/Expect.h"
#include "platform/log/Log.h"
#include "platform/services/AdMediationService.h"
#include "platform/services/GameAnalyticsService.h"
#include "services/AdvertisementController.h"
#include "services/LevelAnalyticsController.h"
#include "services/SocialController.h"

namespace {
// The value travels as a double, which holds any 32-bit int exactly. The last two flags mark it as
// numeric and as whole; Real sets just the first of them and Text neither, so the three helpers
// must keep these flags apart.
AnalyticsParameter Integer(const char* name, int value) {
    return {name, "", static_cast<double>(value), true, true};
}
AnalyticsParameter Real(const char* name, double value) {
    return {name, "", value, true, false};
}
AnalyticsParameter Text(const char* name, std::string value) {
    return {name, std::move(value), 0.0, false, false};
}
}  // namespace

void AnalyticsController::SetCollaborators(SocialController& social, UserController& user,
                                           AdvertisementController& ads,
                                           LevelAnalyticsController& levelAnalytics) {
    _social = &social;
    _user = &user;
    _ads = &ads;
    _levelAnalytics = &levelAnalytics;
}

void AnalyticsController::Init() {
    if (_initialised) return;
    _initialised = true;
    Log::Info("AnalyticsController Init");
    if (!_service) {
        Log::Error("Analytics service missing; remote configuration will not be reported");
        return;
    }
    Log::Info("Analytics service starting, checking dependencies");
    _service->CheckAndFixDependencies([this](AnalyticsService::DependencyStatus s) { OnDependencies(s); });
}

void AnalyticsController::Start() {
    AdvertisementController* ads = _ads;
    if (!VELMORA_EXPECT(ads, "analytics wired to the adverts")) return;
    _interstitialOpened = ads->OnInterstitialAdOpened.Subscribe([this] { CountInterstitial(); });
    _rewardedRewarded = ads->OnRewardedAdRewarded.Subscribe([this] { CountRewarded(); });
    _adRevenue =
        ads->OnAdRevenuePaidEvent.Subscribe([this](const AdInfo& info) { SendAdRevenueEvents(info); });
}

void AnalyticsController::OnDestroy() {
    _interstitialOpened.Reset();
    _rewardedRewarded.Reset();
    _adRevenue.Reset();
}

void AnalyticsController::Update() {
    if (_service) _service->Poll();
}

void AnalyticsController::OnDependencies(AnalyticsService::DependencyStatus status) {
    Log::Info(std::string("Analytics dependency check answered: ") + DependencyStatusName(status));
    _status = status;
    if (status != AnalyticsService::DependencyStatus::Available) {
        Log::Error(std::string("Could not resolve analytics dependencies: ") + DependencyStatusName(status));
        return;
    }
    // The token itself is never written anywhere.
    _service->RequestInstallationToken(true, [](bool ok) {
        Log::Info(ok ? "Installation auth token received" : "Installation auth token request failed");
    });
    ConfigureRemoteConfig();
    SendPending();
}

void AnalyticsController::ConfigureRemoteConfig() {
    if (!_service) {
        Log::Error("Remote config requested without an application handle");
        Settle(false);
        return;
    }
    Log::Info("Remote Config setup started");
    _service->SetFetchTimeoutMs(6000);
    _service->SetMinimumFetchIntervalMs(0);
    Log::Info("Fetching Remote Config Started");
    // Defaults go in before the fetch, so the service has values for ApplyConfig to read even when
    // the fetch fails.
    _service->SetDefaults(ConfigDefaults ? ConfigDefaults() : std::map<std::string, std::string>{});
    Log::Info("Fetching data...");
    _service->Fetch([this] {
        if (!_service->LastFetchSucceeded()) {
            Settle(false);
            return;
        }
        // Fetched values count only after activation, so the flag and Settle(true) wait for the
        // inner callback; a failed fetch settles with false and skips activation.
        _service->Activate([this] {
            _isRemoteConfigFetched = true;
            Log::Info("Remote data loaded and ready (last fetch time " +
                      std::to_string(_service->LastFetchTime()) + ").");
            Settle(true);
        });
    });
}

void AnalyticsController::Settle(bool fetched) {
    // The first outcome wins; a later one would apply the configuration and raise the event a
    // second time.
    if (_settled) return;
    _settled = true;
    if (IsFirstSession && IsFirstSession())
        SendCustomEvent(fetched ? "FIRST_SESSION_RC" : "FIRST_SESSION_NORC");
    // Applied before the event is raised, so subscribers to RemoteConfigFetched run with the
    // configuration already applied. This happens after a failed fetch as well, with whatever
    // values the service then holds.
    if (ApplyConfig && _service) ApplyConfig(*_service);
    // "Fected" is the line as it has always been logged; log searches match it, so it stays as it is.
    Log::Info(std::string("Remote Config Fected: ") + (fetched ? "True" : "False"));
    RemoteConfigFetched.Raise(fetched);
}

void AnalyticsController::SendCustomEvent(const std::string& eventName) {
    Log::Info("Sending event " + eventName);
    if (IsAvailable()) {
        _service->LogEvent(eventName, {});
    } else {
        // The name is enough, since these events carry no parameters; SendPending delivers it once
        // the dependency check succeeds.
        _failedEventList.push_back(eventName);
    }
}

void AnalyticsController::SendStringEvent(const std::string& eventName) {
    SendCustomEvent(eventName);
    // The social copy is sent even when the analytics event was only queued.
    if (auto* social = Social()) social->CustomEvent(eventName, {});
}

void AnalyticsController::SendCrashLog(const std::string& line) {
    // Dropped, not queued, while unavailable; AdvertisementController::CrashLogAlways goes round
    // this check.
    if (IsAvailable()) _service->CrashLog(line);
}

void AnalyticsController::SendEvent(const std::string& name,
                                    const std::vector<AnalyticsParameter>& parameters) {
    // Parameterised events go straight to the service, which keeps them until it can send.
    if (_service) _service->LogEvent(name, parameters);
}

void AnalyticsController::SendRunStartEvent(int episode, int runCount) {
    SendEvent("run_start", {Integer("episode", episode), Integer("run_count", runCount)});
}

void AnalyticsController::SendRunCompleteEvent(int episode, int runCount, int levelReached) {
    SendEvent("run_complete", {Integer("episode", episode), Integer("level_reached", levelReached),
                               Integer("run_count", runCount)});
}

void AnalyticsController::SendWorkshopUpgradeEvent(WorkshopUpgrade workshopUpgrade, int level) {
    SendEvent("workshop_upgrade", {Integer("workshop_level", level),
                                   Text("workshop_type", WorkshopUpgradeName(workshopUpgrade))});
}

void AnalyticsController::SendRevenueEvent(const std::string& currency, double price,
                                           const std::string& productId) {
    SendEvent(PURCHASE_EVENT, {Text("currency", currency), Real("value", price), Text("item_id", productId)});
    if (auto* social = Social()) {
        social->LogAddedToCartEvent(price, currency);
        social->CustomEvent("custom_iap", {});
    }
}

void AnalyticsController::SendOfferPopupResponseEvent(const std::string& offerType, bool response) {
    // Unlike the run and workshop events, this one is dropped while analytics is unavailable
    // instead of being handed to the service to keep.
    if (!IsAvailable()) return;
    SendEvent("rewarded_offer_resp",
              {Text("offer_type", offerType), Text("response", response ? "True" : "False")});
}

void AnalyticsController::SendPending() {
    // Newest first, as the service expects.
    while (!_failedEventList.empty()) {
        // Copied because pop_back destroys the stored string. Names queued as A, B, C leave as C,
        // B, A. _service must be set by now, as it is when OnDependencies calls this.
        std::string name = _failedEventList.back();
        _failedEventList.pop_back();
        _service->LogEvent(name, {});
    }
}

namespace {
AnalyticsParameter TextParameter(const char* name, const std::string& text) {
    return {name, text, 0.0, false, false};
}
}  // namespace

void AnalyticsController::SendAdEvent(const std::string& action, const std::string& adType,
                                      const std::string& sdkName, const std::string& placement) {
    GameAnalyticsService* sdk = _levelAnalytics ? _levelAnalytics->Service() : nullptr;
    if (!sdk) return;
    using Sdk = GameAnalyticsService;
    const Sdk::AdAction adAction = action == "Show"         ? Sdk::AdAction::Show
                                   : action == "FailedShow" ? Sdk::AdAction::FailedShow
                                                            : Sdk::AdAction::Loaded;
    const Sdk::AdType type = adType == "RewardedVideo" ? Sdk::AdType::RewardedVideo
                             : adType == "Banner"      ? Sdk::AdType::Banner
                                                       : Sdk::AdType::Interstitial;
    sdk->AdEvent(adAction, type, sdkName, placement);
}

void AnalyticsController::SendAdRevenueEvents(const AdInfo& info) {
    const std::string source = info.NetworkName == "Google AdMob" ? "admob" : info.NetworkName;
    AnalyticsParameter value{"value", "", info.Revenue, true, false};
    SendEvent("ad_impression",
              {TextParameter("ad_platform", "AppLovin"), TextParameter("ad_source", source),
               TextParameter("ad_unit_name", info.AdUnitIdentifier),
               TextParameter("ad_format", info.AdFormat), value, TextParameter("currency", "USD")});
    // A revenue of 0.012 sends both events; 0, which AdvertisementController also puts in place of
    // a broken figure, sends the impression alone.
    if (info.Revenue > 0.0) SendEvent("f_revenue", {TextParameter("currency", "USD"), value});
}

void AnalyticsController::CountInterstitial() {
    UserController* user = _user;
    if (!user) return;
    user->SetInterstitialCount(user->GetInterstitialCount() + 1);
    user->SaveCurrentUser(false);
    SendCountEvent("InterstitialCount", user->GetInterstitialCount());
}

void AnalyticsController::CountRewarded() {
    UserController* user = _user;
    if (!user) return;
    user->SetRewardedCount(user->GetRewardedCount() + 1);
    user->SaveCurrentUser(false);
    SendCountEvent("RewardedCount", user->GetRewardedCount());
}

void AnalyticsController::SendCountEvent(const std::string& prefix, int count) {
    // Passes 10, 15, 20 and so on up to 80: a count of 15 gives "RewardedCount15", while 5, 12 and
    // 85 send nothing.
    if (count < 10 || count > 80 || count % 5 != 0) return;
    const std::string name = prefix + std::to_string(count);
    // Dropped, not queued, while the service is unavailable; the social mirror goes regardless.
    if (IsAvailable()) _service->LogEvent(name, {});
    if (auto* social = Social()) social->CustomEvent(name, {Integer("count", count)});
}
