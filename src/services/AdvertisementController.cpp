#include "services/AdvertisementController.h"

#include <cmath>

#include "economy/ConfigController.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "services/AnalyticsController.h"

namespace {
std::string ErrorText(const AdError& error) {
    return std::to_string(error.Code) + (error.Message.empty() ? "" : " (" + error.Message + ")");
}
}  // namespace

AdvertisementController::AdvertisementController(ConfigController& config, AnalyticsController& analytics)
    : _analytics(analytics), _config(config) {}

void AdvertisementController::Awake() {
    RewardedAdRequestTime = -1.0f;
    _remoteConfig =
        _analytics.RemoteConfigFetched.Subscribe([this](bool fetched) { OnRemoteConfigFetched(fetched); });
}

void AdvertisementController::Start() {
    IsFirstLevelPassedInSession = false;
}

void AdvertisementController::OnDestroy() {
    // The SDK was given a plain pointer to this object, so it is detached here. Clearing the queue
    // below drops events whose lambdas capture `this`.
    if (_service) _service->SetListener(nullptr);
    _remoteConfig.Reset();
    _nextFrame.clear();
}

void AdvertisementController::Init() {
    if (_initialised) return;
    _initialised = true;
    _analyticsController = &_analytics;
    Delay(SDK_START_DELAY, [this] { StartSdk(); });
    Log::Info("AdvertisementController Start Complete");
}

void AdvertisementController::StartSdk() {
    if (!_service) {
        Log::Error("Ad mediation SDK missing; no adverts will load");
        return;
    }
    // An SDK that is already running gets no second Initialize: the listener is attached again and
    // just the missing ads are requested.
    if (_service->IsInitialized()) {
        Log::Info("Ad SDK already started");
        _service->SetListener(nullptr);
        _service->SetListener(this);
        if (!IsRewardedVideoLoaded()) LoadRewardedVideo();
        if (IsInterstitialFillEnabled && !IsInterstitialLoaded()) LoadInterstitial();
        return;
    }
    _service->SetSdkKey(SdkKey);
    _service->Initialize([this] { OnSdkInitialized(); });
}

void AdvertisementController::OnSdkInitialized() {
    Log::Info("Ad SDK started");
    _service->SetIsAgeRestrictedUser(false);
    // Raised before the listener is attached and the first ads are requested. The
    // already-initialised branch of StartSdk does not raise it.
    TrackingEnabled.Raise(true);
    _service->SetListener(this);
    LoadRewardedVideo();
    if (IsInterstitialFillEnabled) LoadInterstitial();
}

void AdvertisementController::OnRemoteConfigFetched(bool) {
    // The switch is read from the built-in defaults: a fetched value does not change it.
    IsInterstitialFillEnabled = _config.GetDefaultBool(ConfigController::INTERSTITIAL_FILL_KEY);
    if (IsInterstitialFillEnabled && IsSdkStarted()) LoadInterstitial();
}

void AdvertisementController::Update() {
    if (!_nextFrame.empty()) {
        // Swapping first means a handler may call NextFrame itself: its event goes into the
        // emptied member and waits a frame, instead of growing the vector being looped over.
        std::vector<std::function<void()>> due;
        due.swap(_nextFrame);
        for (auto& raise : due) raise();
    }
    // Polled after the queue has run, so an event queued during this poll is raised on the next
    // Update, not this one.
    if (_service) _service->Poll();
}

void AdvertisementController::NextFrame(std::function<void()> raise) {
    _nextFrame.push_back(std::move(raise));
}

bool AdvertisementController::IsRewardedVideoLoaded() const {
    return IsSdkStarted() && _service->IsRewardedAdReady(RewardedAdUnitId);
}

bool AdvertisementController::IsInterstitialLoaded() const {
    return IsSdkStarted() && _service->IsInterstitialReady(InterstitialAdUnitId);
}

void AdvertisementController::LoadRewardedVideo() {
    Log::Info("Load Rewarded Video");
    // Each request restamps the time, retries after a failed load included, so the value dates
    // from the latest request, not the first.
    RewardedAdRequestTime = static_cast<float>(Time::TimeSinceStart());
    if (_service) _service->LoadRewardedAd(RewardedAdUnitId);
}

void AdvertisementController::LoadInterstitial() {
    Log::Info("Load Interstitial Video");
    if (_service) _service->LoadInterstitial(InterstitialAdUnitId);
}

void AdvertisementController::LoadBanner() {
    if (!_service) return;
    _service->CreateBanner(BannerAdUnitId, AdMediationService::BannerPosition::BottomCenter);
    _service->SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "true");
    _service->SetBannerBackgroundColor(BannerAdUnitId, Color::Rgb8(255, 255, 255));
}

void AdvertisementController::ShowRewardedVideo(RewardedType rewardedType) {
    // The readiness check also covers a missing service, so _service is used below without another
    // test.
    if (!IsRewardedVideoLoaded()) return;
    Log::Info(std::string("Show Rewarded Video for ") + RewardedTypeName(rewardedType));
    if (_analyticsController)
        _analyticsController->SendCustomEvent(std::string("rewarded_") + RewardedTypeName(rewardedType));
    _service->ShowRewardedAd(RewardedAdUnitId);
    // Marks the request, not the display: OnRewardedDisplayFailed can still follow.
    OnRewardedAdShowRequested.Raise();
}

void AdvertisementController::ShowInterstitial() {
    if (!IsInterstitialLoaded()) return;
    Log::Info("Show Interstitial");
    CrashLog("ShowInterstitial");
    IsFirstInterstitialShown = true;
    if (_analyticsController) _analyticsController->SendStringEvent("show-interstitial");
    _service->ShowInterstitial(InterstitialAdUnitId);
}

void AdvertisementController::ShowBanner() {
    // _isBannerLoaded turns true with the first OnBannerLoaded and is not cleared afterwards. A
    // show request made before that is dropped, not remembered.
    if (!_isBannerLoaded || !_service) return;
    if (_analyticsController) _analyticsController->SendCustomEvent("show-banner");
    _service->ShowBanner(BannerAdUnitId);
}

void AdvertisementController::HideBanner() {
    if (!_isBannerLoaded || !_service) return;
    _service->HideBanner(BannerAdUnitId);
}

void AdvertisementController::SendAdEvent(const char* action, const char* adType, const AdInfo& info) {
    if (!_analyticsController) return;
    std::string sdkName = info.NetworkName;
    if (sdkName.size() >= 32) sdkName = sdkName.substr(0, 32);
    _analyticsController->SendAdEvent(action, adType, sdkName, info.AdUnitIdentifier);
}

void AdvertisementController::CrashLog(const std::string& line) {
    if (_analyticsController) _analyticsController->SendCrashLog(line);
}

// Calls the service directly, past the IsAvailable check in SendCrashLog, so a line is handed over
// even while that check would drop it.
void AdvertisementController::CrashLogAlways(const std::string& line) {
    if (_analyticsController && _analyticsController->Service())
        _analyticsController->Service()->CrashLog(line);
}

// Prefix "RW-Closed-", network "NetA", creative "c7" and DSP "d2" give "RW-Closed-NetA-c7-d2"; an
// empty field leaves its dash in place.
std::string AdvertisementController::RewardedLine(const char* prefix, const AdInfo& info) {
    return std::string(prefix) + info.NetworkName + "-" + info.CreativeIdentifier + "-" + info.DspName;
}

// Interstitial callbacks.

void AdvertisementController::OnInterstitialLoaded(const std::string&, const AdInfo& info) {
    Log::Info("OnInterstitialReady");
    _interstitialRetry.Succeeded();
    SendAdEvent("Loaded", "Interstitial", info);
    CrashLog("OnInterstitialReady");
    NextFrame([this] { OnInterstitialAdLoaded.Raise(); });
}

void AdvertisementController::OnInterstitialLoadFailed(const std::string& adUnitId, const AdError& error) {
    Log::Info("Interstitial failed to load for " + adUnitId + " with error code " + ErrorText(error));
    CrashLog("OnInterstitialFail");
    Delay(static_cast<float>(_interstitialRetry.Failed(Time::TimeSinceStart())),
          [this] { LoadInterstitial(); });
}

void AdvertisementController::OnInterstitialDisplayed(const std::string&, const AdInfo& info) {
    Log::Info("Interstitial displayed");
    SendAdEvent("Show", "Interstitial", info);
    CrashLog("OnInterstitialShow");
    OnInterstitialAdOpened.Raise();
}

void AdvertisementController::OnInterstitialHidden(const std::string&, const AdInfo&) {
    Log::Info("Interstitial dismissed");
    CrashLog("OnInterstitialDismiss");
    OnInterstitialAdClosed.Raise();
    LoadInterstitial();
}

void AdvertisementController::OnInterstitialDisplayFailed(const std::string&, const AdError& error,
                                                          const AdInfo& info) {
    Log::Info("Interstitial failed to display with error code " + ErrorText(error));
    SendAdEvent("FailedShow", "Interstitial", info);
    OnInterstitialAdFailedToDisplay.Raise();
    LoadInterstitial();
}

// Rewarded callbacks.

void AdvertisementController::OnRewardedLoaded(const std::string&, const AdInfo& info) {
    CrashLogAlways(RewardedLine("RW-AdLoaded-", info));
    _rewardedRetry.Succeeded();
    Log::Info("Rewarded ad loaded from " + info.NetworkName);
    SendAdEvent("Loaded", "RewardedVideo", info);
    NextFrame([this] { OnRewardedAdLoaded.Raise(); });
}

void AdvertisementController::OnRewardedLoadFailed(const std::string& adUnitId, const AdError& error) {
    Log::Info("Rewarded ad failed to load for " + adUnitId + " with error code " + ErrorText(error));
    Delay(static_cast<float>(_rewardedRetry.Failed(Time::TimeSinceStart())), [this] { LoadRewardedVideo(); });
}

void AdvertisementController::OnRewardedDisplayed(const std::string&, const AdInfo& info) {
    Log::Info("Rewarded ad displayed from " + info.NetworkName);
}

void AdvertisementController::OnRewardedDisplayFailed(const std::string&, const AdError& error,
                                                      const AdInfo& info) {
    CrashLogAlways(RewardedLine("RW-FtoDisp-", info));
    Log::Info("Rewarded ad failed to display with error code " + ErrorText(error));
    SendAdEvent("FailedShow", "RewardedVideo", info);
    NextFrame([this] { OnRewardedAdFailedToDisplay.Raise(); });
    LoadRewardedVideo();
}

void AdvertisementController::OnRewardedHidden(const std::string&, const AdInfo& info) {
    CrashLogAlways(RewardedLine("RW-Closed-", info));
    Log::Info("Rewarded ad closed");
    // A rewarded video is reported as shown when it closes, whereas an interstitial is reported
    // when it is displayed.
    SendAdEvent("Show", "RewardedVideo", info);
    OnRewardedAdClosed.Raise();
    LoadRewardedVideo();
}

void AdvertisementController::OnRewardedReceivedReward(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad granted its reward");
    // Separate from OnRewardedAdClosed, which is raised whether or not a reward was given.
    // AnalyticsController counts rewarded videos from this event.
    OnRewardedAdRewarded.Raise();
}

// Banner and revenue callbacks.

void AdvertisementController::OnBannerLoaded(const std::string&, const AdInfo& info) {
    Log::Info("Banner loaded");
    _bannerRetry.Succeeded();
    SendAdEvent("Show", "Banner", info);
    if (_isBannerLoaded) return;
    _isBannerLoaded = true;
    NextFrame([this] { OnBannerAdLoaded.Raise(); });
}

void AdvertisementController::OnBannerLoadFailed(const std::string& adUnitId, const AdError& error) {
    Log::Info("Banner failed to load for " + adUnitId + " with error code " + ErrorText(error));
    Delay(static_cast<float>(_bannerRetry.Failed(Time::TimeSinceStart())), [this] { LoadBanner(); });
}

void AdvertisementController::OnAdRevenuePaid(const std::string&, const AdInfo& info) {
    AdInfo paid = info;
    // NaN fails every ordered comparison, so the sign test alone would let it through; isfinite
    // catches it and the infinities. A revenue of -0.5 or NaN goes on as 0, and the event is still
    // raised.
    if (!std::isfinite(paid.Revenue) || paid.Revenue < 0.0) {
        // A broken figure from the network must not reach the revenue reports.
        Log::Error("Ad revenue " + std::to_string(paid.Revenue) + " from " + paid.NetworkName +
                   " recorded as 0");
        paid.Revenue = 0.0;
    }
    // Captured as a copy because `info` is a reference that need not outlive this callback, while
    // the event is raised a frame later.
    NextFrame([this, paid] { OnAdRevenuePaidEvent.Raise(paid); });
}
