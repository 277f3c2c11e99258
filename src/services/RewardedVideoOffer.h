#pragma once
// The contract every screen that pays for an advert follows, in one small object the screen keeps:
// ask for a rewarded video with its RewardedType (or, for screens that take the interstitial fill,
// an interstitial when no video is loaded), and hear once, on close, whether the reward was earned.

#include <functional>

#include "platform/core/Event.h"
#include "services/RewardedType.h"

class AdvertisementController;

class RewardedVideoOffer {
public:
    /// `acceptsInterstitialFill`: the end-of-run popup, the speed button and the offer popup take an
    /// interstitial when no rewarded video is loaded (opening it counts as watching); the store page
    /// and the event join popup do not.
    RewardedVideoOffer(AdvertisementController& ads, RewardedType type, bool acceptsInterstitialFill);
    RewardedVideoOffer(const RewardedVideoOffer&) = delete;
    RewardedVideoOffer& operator=(const RewardedVideoOffer&) = delete;

    RewardedType Type() const { return _type; }
    bool IsRewardedVideoLoaded() const;
    /// With the fill: whether an interstitial could stand in.
    bool IsInterstitialFillLoaded() const;
    /// Whether Show would show something now.
    bool CanShow() const { return IsRewardedVideoLoaded() || IsInterstitialFillLoaded(); }

    /// Shows the rewarded video, or the interstitial fill. `onClosed(rewarded)` runs once when the
    /// advert has closed: grant only when `rewarded` is true. An advert that fails to display also
    /// ends here, with false. Returns false (and never calls `onClosed`) when nothing was ready.
    bool Show(std::function<void(bool rewarded)> onClosed);
    bool IsShowing() const { return static_cast<bool>(_onClosed); }
    /// True when the advert being shown (or the last one) was the interstitial fill.
    bool UsedInterstitial() const { return _usedInterstitial; }

    /// A waiting screen's cue to turn ready: `onLoaded` runs whenever a rewarded video finishes
    /// loading, and with `alsoInterstitials` whenever an interstitial does.
    void ListenForLoads(std::function<void()> onLoaded, bool alsoInterstitials);
    /// Forgets any advert in progress without calling its handler (the screen is going away).
    void Cancel();

private:
    AdvertisementController* Ads() const;
    void Finish();

    AdvertisementController* _ads = nullptr;
    RewardedType _type;
    bool _acceptsFill;
    bool _rewarded = false;
    bool _usedInterstitial = false;
    std::function<void(bool)> _onClosed;
    Subscription _reward;
    Subscription _close;
    Subscription _failed;
    Subscription _rewardedLoaded;
    Subscription _interstitialLoaded;
};
