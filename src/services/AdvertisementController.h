#pragma once
// The game's side of the ad mediation SDK: starts it, keeps one rewarded video and (with the
// interstitial fill on) one interstitial loaded at all times, shows them on request and turns the
// SDK's callbacks into plain events. Load and revenue events reach listeners one frame later.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/net/RetryBackoff.h"
#include "platform/services/AdMediationService.h"
#include "services/RewardedType.h"

class AnalyticsController;
class ConfigController;

class AdvertisementController : public Component, public AdMediationListener {
public:
    /// The tuning (its interstitial fill switch) and the analytics the adverts report to.
    AdvertisementController(ConfigController& config, AnalyticsController& analytics);

    /// Raised with true once the ad SDK has started; attribution and social start on it.
    Event<bool> TrackingEnabled;
    /// Seconds since app start of the latest rewarded-video load request; -1 before the first.
    static inline float RewardedAdRequestTime = -1.0f;
    /// Seconds without a loaded rewarded video after a request before the speed button takes an
    /// interstitial instead.
    static inline float RewardedInterstitialTime = 15.0f;
    static constexpr float SDK_START_DELAY = 2.0f;
    /// The wait after a failed load; each further failure in a row waits longer, up to the cap.
    static constexpr float LOAD_RETRY_DELAY = 3.0f;
    static constexpr float LOAD_RETRY_CAP = 120.0f;

    Event<> OnInterstitialAdLoaded;
    Event<> OnInterstitialAdOpened;
    Event<> OnInterstitialAdClosed;
    Event<> OnInterstitialAdFailedToDisplay;
    Event<> OnRewardedAdRewarded;
    Event<> OnRewardedAdClosed;
    Event<> OnRewardedAdLoaded;
    Event<> OnRewardedAdFailedToDisplay;
    Event<> OnRewardedAdShowRequested;
    Event<> OnBannerAdLoaded;
    Event<const AdInfo&> OnAdRevenuePaidEvent;

    /// Whether interstitials are loaded at all (the configuration's built-in default).
    bool IsInterstitialFillEnabled = false;
    /// Set when an interstitial is shown; nothing reads it.
    bool IsFirstInterstitialShown = false;
    /// Cleared on the first frame; nothing reads it.
    bool IsFirstLevelPassedInSession = false;

    // Settings handed to the SDK.
    std::string SdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;

    /// The SDK this controller talks to (the registry installs it before Init).
    void SetService(std::shared_ptr<AdMediationService> service) { _service = std::move(service); }
    AdMediationService* Service() const { return _service.get(); }

    /// Called once by the start-up sequence: the SDK start waits SDK_START_DELAY seconds.
    void Init();
    bool IsSdkStarted() const { return _service && _service->IsInitialized(); }
    bool IsRewardedVideoLoaded() const;
    bool IsInterstitialLoaded() const;
    bool IsBannerLoaded() const { return _isBannerLoaded; }
    /// Shows the ready rewarded video for `rewardedType`; does nothing when none is ready.
    void ShowRewardedVideo(RewardedType rewardedType);
    /// Shows the ready interstitial; does nothing when none is ready.
    void ShowInterstitial();
    void LoadRewardedVideo();
    void LoadInterstitial();
    void LoadBanner();
    void ShowBanner();
    void HideBanner();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The SDK's callbacks.
    void OnInterstitialLoaded(const std::string& adUnitId, const AdInfo& info) override;
    void OnInterstitialLoadFailed(const std::string& adUnitId, const AdError& error) override;
    void OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info) override;
    void OnInterstitialDisplayFailed(const std::string& adUnitId, const AdError& error,
                                     const AdInfo& info) override;
    void OnInterstitialHidden(const std::string& adUnitId, const AdInfo& info) override;
    void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info) override;
    void OnRewardedLoadFailed(const std::string& adUnitId, const AdError& error) override;
    void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info) override;
    void OnRewardedDisplayFailed(const std::string& adUnitId, const AdError& error,
                                 const AdInfo& info) override;
    void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info) override;
    void OnRewardedReceivedReward(const std::string& adUnitId, const AdInfo& info) override;
    void OnBannerLoaded(const std::string& adUnitId, const AdInfo& info) override;
    void OnBannerLoadFailed(const std::string& adUnitId, const AdError& error) override;
    void OnAdRevenuePaid(const std::string& adUnitId, const AdInfo& info) override;

private:
    void StartSdk();
    void OnSdkInitialized();
    void OnRemoteConfigFetched(bool isFetched);
    /// Raised at the start of the next frame's update.
    void NextFrame(std::function<void()> raise);
    /// The game-analytics ad event, with the network cut to 32 characters as the SDK name.
    void SendAdEvent(const char* action, const char* adType, const AdInfo& info);
    /// Crash-log lines of the interstitial and banner callbacks: only while analytics is available.
    void CrashLog(const std::string& line);
    /// The rewarded callbacks' lines, written whatever the analytics state.
    void CrashLogAlways(const std::string& line);
    static std::string RewardedLine(const char* prefix, const AdInfo& info);

    std::shared_ptr<AdMediationService> _service;
    AnalyticsController& _analytics;
    ConfigController& _config;
    /// The analytics once Init has run; nothing is reported before.
    AnalyticsController* _analyticsController = nullptr;
    std::vector<std::function<void()>> _nextFrame;
    Subscription _remoteConfig;
    RetryBackoff _interstitialRetry{LOAD_RETRY_DELAY, LOAD_RETRY_CAP};
    RetryBackoff _rewardedRetry{LOAD_RETRY_DELAY, LOAD_RETRY_CAP};
    RetryBackoff _bannerRetry{LOAD_RETRY_DELAY, LOAD_RETRY_CAP};
    bool _isBannerLoaded = false;
    bool _initialised = false;
};
