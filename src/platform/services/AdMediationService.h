#pragma once
// The ad mediation SDK as the game reaches it: start-up, one call per ad kind to load and show,
// banners, and a listener that hears every load, display, reward and revenue. Answers arrive on
// the main thread, during `Poll`.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/math/Color.h"

/// What the mediation tells about an ad with its load, display and revenue callbacks.
struct AdInfo {
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string AdFormat;  ///< "REWARDED", "INTER" or "BANNER"
    std::string Placement;
    std::string CreativeIdentifier;
    std::string DspName;
    double Revenue = 0.0;  ///< US dollars for this impression
};

struct AdError {
    int Code = 0;
    std::string Message;
};

/// Receives the mediation's callbacks; one listener at a time.
class AdMediationListener {
public:
    virtual ~AdMediationListener() = default;

    virtual void OnInterstitialLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnInterstitialLoadFailed(const std::string& adUnitId, const AdError& error) = 0;
    virtual void OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnInterstitialDisplayFailed(const std::string& adUnitId, const AdError& error,
                                             const AdInfo& info) = 0;
    virtual void OnInterstitialHidden(const std::string& adUnitId, const AdInfo& info) = 0;

    virtual void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedLoadFailed(const std::string& adUnitId, const AdError& error) = 0;
    virtual void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedDisplayFailed(const std::string& adUnitId, const AdError& error,
                                         const AdInfo& info) = 0;
    virtual void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnRewardedReceivedReward(const std::string& adUnitId, const AdInfo& info) = 0;

    virtual void OnBannerLoaded(const std::string& adUnitId, const AdInfo& info) = 0;
    virtual void OnBannerLoadFailed(const std::string& adUnitId, const AdError& error) = 0;

    /// Any kind: the impression has been paid for.
    virtual void OnAdRevenuePaid(const std::string& adUnitId, const AdInfo& info) = 0;
};

class AdMediationService {
public:
    enum class BannerPosition { TopCenter, BottomCenter };

    virtual ~AdMediationService() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    /// Starts the SDK; `started` is called once when it has.
    virtual void Initialize(std::function<void()> started) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
    /// Replaces the listener; null removes it.
    virtual void SetListener(AdMediationListener* listener) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    /// Delivers whatever answers are due; the owner calls it every frame.
    virtual void Poll() = 0;
};
