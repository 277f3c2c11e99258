#pragma once
// The game's one door to the analytics service: checks that it can run, fetches and activates
// remote configuration and announces the result, and sends the game's events. Parameterless
// events sent before the service is available wait in a queue.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/AnalyticsService.h"

struct AdInfo;
class AdvertisementController;
class LevelAnalyticsController;
class SocialController;
class UserController;
enum class WorkshopUpgrade;

class AnalyticsController : public Component {
public:
    /// Raised once per start-up when remote configuration has settled: true when fresh values
    /// were fetched and activated.
    Event<bool> RemoteConfigFetched;
    /// The service's standard purchase event.
    static constexpr const char* PURCHASE_EVENT = "purchase";

    /// The service this controller talks to (the registry installs it before Init).
    void SetService(std::shared_ptr<AnalyticsService> service) { _service = std::move(service); }
    AnalyticsService* Service() const { return _service.get(); }

    /// Where the configuration's default table comes from, and who reads the settled values.
    std::function<std::map<std::string, std::string>()> ConfigDefaults;
    std::function<void(const AnalyticsService&)> ApplyConfig;
    /// Whether the player is in their first session (from the profile).
    std::function<bool()> IsFirstSession;

    /// The controllers made after this one that it reports to and counts in: the social SDK's
    /// mirror, the profile, the adverts it counts and the game-analytics SDK of the ad events.
    void SetCollaborators(SocialController& social, UserController& user, AdvertisementController& ads,
                          LevelAnalyticsController& levelAnalytics);

    void Init();
    bool IsAvailable() const { return _status == AnalyticsService::DependencyStatus::Available; }
    bool IsRemoteConfigFetched() const { return _isRemoteConfigFetched; }

    void SendCustomEvent(const std::string& eventName);
    void SendStringEvent(const std::string& eventName);
    void SendCrashLog(const std::string& line);
    void SendRunStartEvent(int episode, int runCount);
    void SendRunCompleteEvent(int episode, int runCount, int levelReached);
    void SendEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    /// After a bought workshop upgrade: its new level and the upgrade's name.
    void SendWorkshopUpgradeEvent(WorkshopUpgrade workshopUpgrade, int level);
    /// After a verified purchase: the service's purchase event, then the social add-to-cart and
    /// "custom_iap" events.
    void SendRevenueEvent(const std::string& currency, double price, const std::string& productId);
    /// The offer popup's answer: `offerType` "Gem" or "Cash"; dropped while the service is unavailable.
    void SendOfferPopupResponseEvent(const std::string& offerType, bool response);
    /// The game-analytics ad event: action (Loaded, Show, FailedShow), ad type (Interstitial,
    /// RewardedVideo, Banner), the ad SDK name and the placement; it goes to the game-analytics SDK.
    void SendAdEvent(const std::string& action, const std::string& adType, const std::string& sdkName,
                     const std::string& placement);
    /// "ad_impression", and "f_revenue" when the impression paid anything.
    void SendAdRevenueEvents(const AdInfo& info);
    /// Counts an interstitial opening (or a rewarded video's reward) in the profile and stores it;
    /// every 5th from the 10th to the 80th is reported as "InterstitialCount" + n (or
    /// "RewardedCount" + n), and mirrored to the social SDK with "count".
    void CountInterstitial();
    void CountRewarded();

    const std::vector<std::string>& PendingEvents() const { return _failedEventList; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SendCountEvent(const std::string& prefix, int count);

    void OnDependencies(AnalyticsService::DependencyStatus status);
    void ConfigureRemoteConfig();
    void Settle(bool fetched);
    void SendPending();
    SocialController* Social() const { return _social; }

    std::shared_ptr<AnalyticsService> _service;
    SocialController* _social = nullptr;
    UserController* _user = nullptr;
    AdvertisementController* _ads = nullptr;
    LevelAnalyticsController* _levelAnalytics = nullptr;
    AnalyticsService::DependencyStatus _status = AnalyticsService::DependencyStatus::UnavailableOther;
    std::vector<std::string> _failedEventList;
    bool _isRemoteConfigFetched = false;
    bool _initialised = false;
    bool _settled = false;
    Subscription _interstitialOpened;
    Subscription _rewardedRewarded;
    Subscription _adRevenue;
};
