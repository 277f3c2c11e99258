#include "services/RewardedVideoOffer.h"

#include "services/AdvertisementController.h"

RewardedVideoOffer::RewardedVideoOffer(AdvertisementController& ads, RewardedType type,
                                       bool acceptsInterstitialFill)
    : _ads(&ads), _type(type), _acceptsFill(acceptsInterstitialFill) {}

AdvertisementController* RewardedVideoOffer::Ads() const {
    return _ads;
}

bool RewardedVideoOffer::IsRewardedVideoLoaded() const {
    auto* ads = Ads();
    return ads && ads->IsRewardedVideoLoaded();
}

bool RewardedVideoOffer::IsInterstitialFillLoaded() const {
    auto* ads = Ads();
    return _acceptsFill && ads && ads->IsInterstitialLoaded();
}

bool RewardedVideoOffer::Show(std::function<void(bool)> onClosed) {
    auto* ads = Ads();
    if (!ads || IsShowing()) return false;
    _rewarded = false;
    if (ads->IsRewardedVideoLoaded()) {
        _usedInterstitial = false;
        _onClosed = std::move(onClosed);
        // The subscriptions come before the show call, so an event raised during that call is not
        // missed.
        _reward = ads->OnRewardedAdRewarded.Subscribe([this] { _rewarded = true; });
        _close = ads->OnRewardedAdClosed.Subscribe([this] { Finish(); });
        // A failure overrides any reward already noted, so the callback gets false.
        _failed = ads->OnRewardedAdFailedToDisplay.Subscribe([this] {
            _rewarded = false;
            Finish();
        });
        ads->ShowRewardedVideo(_type);
        return true;
    }
    if (_acceptsFill && ads->IsInterstitialLoaded()) {
        _usedInterstitial = true;
        _onClosed = std::move(onClosed);
        // Opening the interstitial counts as watching.
        _reward = ads->OnInterstitialAdOpened.Subscribe([this] { _rewarded = true; });
        _close = ads->OnInterstitialAdClosed.Subscribe([this] { Finish(); });
        _failed = ads->OnInterstitialAdFailedToDisplay.Subscribe([this] {
            _rewarded = false;
            Finish();
        });
        ads->ShowInterstitial();
        return true;
    }
    return false;
}

void RewardedVideoOffer::Finish() {
    _reward.Reset();
    _close.Reset();
    _failed.Reset();
    const bool rewarded = _rewarded;
    _rewarded = false;
    // The callback is moved out and the member cleared before it runs, so IsShowing is already
    // false and the handler may call Show again.
    auto onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (onClosed) onClosed(rewarded);
}

void RewardedVideoOffer::Cancel() {
    _reward.Reset();
    _close.Reset();
    _failed.Reset();
    _rewarded = false;
    _onClosed = nullptr;
}

void RewardedVideoOffer::ListenForLoads(std::function<void()> onLoaded, bool alsoInterstitials) {
    // Dropping the earlier subscriptions first keeps a repeated call from running the handler
    // twice per load.
    _rewardedLoaded.Reset();
    _interstitialLoaded.Reset();
    auto* ads = Ads();
    if (!ads) return;
    _rewardedLoaded = ads->OnRewardedAdLoaded.Subscribe(onLoaded);
    if (alsoInterstitials) _interstitialLoaded = ads->OnInterstitialAdLoaded.Subscribe(onLoaded);
}
