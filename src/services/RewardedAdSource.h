#pragma once
// What a screen that pays for an advert needs of the ad controller: whether a rewarded video or
// an interstitial is ready, showing one, and the events of the rewarded contract. The app's ad
// controller implements it; tests script it.

#include "platform/core/Event.h"
#include "services/RewardedType.h"

class RewardedAdSource {
public:
    virtual ~RewardedAdSource() = default;

    /// Whether an advert of that kind is ready to show now.
    virtual bool IsRewardedVideoLoaded() const = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    /// Shows the ready advert; does nothing when none is ready.
    virtual void ShowRewardedVideo(RewardedType type) = 0;
    virtual void ShowInterstitial() = 0;

    // Raised by the implementation, on the main thread.
    Event<> OnRewardedAdLoaded;
    Event<> OnRewardedAdRewarded;
    Event<> OnRewardedAdClosed;
    Event<> OnRewardedAdFailedToDisplay;
    Event<> OnInterstitialAdLoaded;
    Event<> OnInterstitialAdOpened;
    Event<> OnInterstitialAdClosed;
    Event<> OnInterstitialAdFailedToDisplay;
};
