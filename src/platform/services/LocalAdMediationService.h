#pragma once
// The ad mediation stand-in used on desktop: it starts after a while, takes time to load, may find
// no ad (fill) or fail to show one, pays a revenue per impression, and shows its adverts as a
// full-screen overlay of its own. Every call it gets is written to a journal for tests.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/services/AdMediationService.h"

class LocalAdOverlay;

/// How the stand-in serves one ad kind.
struct LocalAdKindSettings {
    float LoadSeconds = 1.5f;  ///< seconds from a load request to its answer
    float Fill = 1.0f;         ///< chance (0..1) that a load finds an ad
    float FailDisplay = 0.0f;  ///< chance (0..1) that showing a loaded ad fails
    double Revenue = 0.01;     ///< US dollars paid per impression
};

struct LocalAdNetwork {
    std::string Name;
    std::string DspName;
};

struct LocalAdSettings {
    // What the game hands the SDK (kept with the stand-in's own settings in one file section).
    std::string SdkKey =
        "VlmrStandInSdkKey_ahovCJQX4bipwDKRY5cjqxELSZ6dkryFMT07elszGNU18fmtAHOV29gnuBIPW3ahovCJ";
    std::string InterstitialAdUnitId = "3f9a1c07b2e45d86";
    std::string RewardedAdUnitId = "8c41e0a9d7b3f215";
    std::string BannerAdUnitId = "BANNER_AD_UNIT_ID";

    /// Seconds the SDK takes to start; negative: it never starts.
    float StartSeconds = 1.0f;
    LocalAdKindSettings Rewarded{2.0f, 1.0f, 0.0f, 0.012};
    LocalAdKindSettings Interstitial{1.5f, 1.0f, 0.0f, 0.006};
    LocalAdKindSettings Banner{1.0f, 1.0f, 0.0f, 0.0004};
    /// Seconds a rewarded video plays before it grants its reward.
    float RewardedSeconds = 5.0f;
    /// Seconds before an interstitial can be closed.
    float InterstitialCloseAfter = 2.0f;
    /// The overlay closes itself when its time is up (headless runs and tests); otherwise the
    /// player closes it.
    bool AutoClose = true;
    /// Networks the ads come from, one drawn per load.
    std::vector<LocalAdNetwork> Networks{{"Google AdMob", "Google Ad Manager"},
                                         {"AppLovin", "AppLovin Exchange"},
                                         {"Unity Ads", "Unity Exchange"}};
    /// Seed of the stand-in's own draws (fill, failures, networks), apart from the game's random
    /// source so that adverts never change how a seeded battle plays.
    std::uint64_t Seed = 1;
};

class LocalAdMediationService : public AdMediationService {
public:
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_DISPLAY_FAILED = -23;
    static constexpr int ERROR_NOT_READY = -24;

    explicit LocalAdMediationService(LocalAdSettings settings = {});
    ~LocalAdMediationService() override;

    /// Reads the "Ads" section of a services settings file into `out`. A missing file, section or
    /// field, or a value of the wrong type or range, keeps the default; each problem is written to
    /// `problems` (path and reason). False only when the file exists but is not a JSON object.
    static bool LoadSettings(const std::string& path, LocalAdSettings& out,
                             std::vector<std::string>* problems);

    void SetSdkKey(const std::string& sdkKey) override;
    void Initialize(std::function<void()> started) override;
    bool IsInitialized() const override { return _initialized; }
    void SetIsAgeRestrictedUser(bool restricted) override;
    void SetListener(AdMediationListener* listener) override { _listener = listener; }

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void Poll() override;

    /// Closes the advert on screen, as the player's close button does (a rewarded video closed
    /// before its time grants nothing). False when none is showing.
    bool CloseAd();
    bool IsShowing() const { return _showing != Kind::None; }
    /// Seconds the advert on screen has been showing.
    double ShowingSeconds() const;
    const std::vector<std::string>& Journal() const { return _journal; }
    LocalAdSettings& Settings() { return _settings; }
    LocalAdOverlay* Overlay() const { return _overlay.get(); }

private:
    enum class Kind { None, Interstitial, Rewarded, Banner };
    enum class SlotState { Idle, Loading, Ready, Showing };
    struct Slot {
        SlotState State = SlotState::Idle;
        std::string AdUnitId;
        AdInfo Info;
    };
    struct Pending {
        double Due;
        std::function<void()> Run;
    };

    void Later(float seconds, std::function<void()> run);
    void Note(const std::string& line) { _journal.push_back(line); }
    double Roll();
    Slot& SlotOf(Kind kind);
    const LocalAdKindSettings& KindSettings(Kind kind) const;
    void Load(Kind kind, const std::string& adUnitId);
    void Show(Kind kind, const std::string& adUnitId);
    AdInfo NewAdInfo(Kind kind, const std::string& adUnitId);
    void FinishShow(bool closedByPlayer);

    LocalAdSettings _settings;
    std::mt19937_64 _random;
    AdMediationListener* _listener = nullptr;
    std::vector<Pending> _pending;
    std::vector<std::string> _journal;
    bool _initializing = false;
    bool _initialized = false;
    Slot _interstitial;
    Slot _rewarded;
    Slot _banner;
    bool _bannerShown = false;
    Kind _showing = Kind::None;
    double _shownAt = 0.0;
    bool _rewardGranted = false;
    std::unique_ptr<LocalAdOverlay> _overlay;
    std::unique_ptr<LocalAdOverlay> _bannerView;
    int _creativeCounter = 0;
};
