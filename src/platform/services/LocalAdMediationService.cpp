/*
 * Simulates an ad SDK against the engine clock: outcomes are drawn from a seeded generator, and
 * answers are queued as delayed closures that Poll runs. Each ad kind has one slot that goes from
 * Idle through Loading to Ready and Showing. Interstitials and rewarded ads also share _showing,
 * which allows one full-screen ad at a time, while the banner has its own view and flag. Loads are
 * refused until the start has been answered, and Poll must be called regularly, since it delivers
 * the listener calls, grants rewards and closes ads whose time is up.
 */
#include "platform/services/LocalAdMediationService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/services/LocalAdOverlay.h"
#include "platform/time/Time.h"

namespace {
// Takes an int because the service's Kind enum is private and cannot be named here. The cases must
// match its order: Interstitial is 1, Rewarded is 2, and Banner (3) falls to the default along
// with None (0).
const char* FormatName(int kind) {
    switch (kind) {
        case 1:
            return "INTER";
        case 2:
            return "REWARDED";
        default:
            return "BANNER";
    }
}

/// Reads `key` of `object` into `out` when it is there with the right type and range; otherwise
/// notes the problem and leaves `out` as it is.
struct SettingsReader {
    std::vector<std::string>* Problems;
    void Problem(const std::string& path, const std::string& what) const {
        if (Problems) Problems->push_back(path + ": " + what);
    }
    // Presence, type and range are checked in turn, and each failure returns before `out` is
    // written. The bounds are inclusive: a Fill of 1.0 passes, while 1.5 inside Rewarded reports
    // "Ads.Rewarded.Fill: out of range, default kept".
    template <class T>
    void Real(const nlohmann::json& object, const std::string& path, const char* key, T& out, double low,
              double high) const {
        if (!object.contains(key)) return Problem(path + "." + key, "missing, default kept");
        const auto& v = object[key];
        if (!v.is_number()) return Problem(path + "." + key, "not a number, default kept");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < low || d > high)
            return Problem(path + "." + key, "out of range, default kept");
        out = static_cast<T>(d);
    }
    void Text(const nlohmann::json& object, const std::string& path, const char* key,
              std::string& out) const {
        if (!object.contains(key)) return Problem(path + "." + key, "missing, default kept");
        const auto& v = object[key];
        if (!v.is_string() || v.get<std::string>().empty())
            return Problem(path + "." + key, "not a text, default kept");
        out = v.get<std::string>();
    }
    void Kind(const nlohmann::json& object, const std::string& path, const char* key,
              LocalAdKindSettings& out) const {
        if (!object.contains(key) || !object[key].is_object())
            return Problem(path + "." + key, "missing or not an object, defaults kept");
        const auto& k = object[key];
        const std::string p = path + "." + key;
        Real(k, p, "LoadSeconds", out.LoadSeconds, 0.0, 3600.0);
        Real(k, p, "Fill", out.Fill, 0.0, 1.0);
        Real(k, p, "FailDisplay", out.FailDisplay, 0.0, 1.0);
        Real(k, p, "Revenue", out.Revenue, 0.0, 1000.0);
    }
};
}  // namespace

// The generator is seeded from the member _settings, since the parameter has been moved from by
// then; this relies on _settings being declared before _random.
LocalAdMediationService::LocalAdMediationService(LocalAdSettings settings)
    : _settings(std::move(settings)), _random(_settings.Seed) {}

// Defined here, where LocalAdOverlay is a complete type, because the unique_ptr members cannot
// destroy the type the header merely forward-declares.
LocalAdMediationService::~LocalAdMediationService() = default;

bool LocalAdMediationService::LoadSettings(const std::string& path, LocalAdSettings& out,
                                           std::vector<std::string>* problems) {
    SettingsReader read{problems};
    std::ifstream file(path);
    if (!file) {
        read.Problem(path, "cannot be opened, ad defaults used");
        return true;
    }
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json json;
    if (!BoundedJson::Parse(text.str(), json, path) || !json.is_object()) {
        read.Problem(path, "not a JSON object, ad defaults used");
        return false;
    }
    if (!json.contains("Ads") || !json["Ads"].is_object()) {
        read.Problem(path + ": Ads", "missing or not an object, ad defaults used");
        return true;
    }
    const auto& ads = json["Ads"];
    const std::string p = "Ads";
    read.Text(ads, p, "SdkKey", out.SdkKey);
    read.Text(ads, p, "InterstitialAdUnitId", out.InterstitialAdUnitId);
    read.Text(ads, p, "RewardedAdUnitId", out.RewardedAdUnitId);
    read.Text(ads, p, "BannerAdUnitId", out.BannerAdUnitId);
    // The lower bound of -1 lets the file choose a negative start time, which Initialize treats as
    // an SDK that never starts.
    read.Real(ads, p, "StartSeconds", out.StartSeconds, -1.0, 3600.0);
    read.Kind(ads, p, "Rewarded", out.Rewarded);
    read.Kind(ads, p, "Interstitial", out.Interstitial);
    read.Kind(ads, p, "Banner", out.Banner);
    read.Real(ads, p, "RewardedSeconds", out.RewardedSeconds, 0.0, 600.0);
    read.Real(ads, p, "InterstitialCloseAfter", out.InterstitialCloseAfter, 0.0, 600.0);
    if (ads.contains("Seed") && ads["Seed"].is_number_unsigned())
        out.Seed = ads["Seed"].get<std::uint64_t>();
    else
        read.Problem(p + ".Seed", "missing or not a whole number, default kept");
    if (ads.contains("Networks") && ads["Networks"].is_array()) {
        // Valid entries are gathered aside and replace the defaults as a whole; if there are none,
        // the default networks stay.
        std::vector<LocalAdNetwork> networks;
        for (const auto& n : ads["Networks"]) {
            if (n.is_object() && n.contains("Name") && n["Name"].is_string() && n.contains("DspName") &&
                n["DspName"].is_string() && !n["Name"].get<std::string>().empty())
                networks.push_back({n["Name"].get<std::string>(), n["DspName"].get<std::string>()});
            else
                read.Problem(p + ".Networks", "an entry without Name and DspName texts is skipped");
        }
        if (!networks.empty()) out.Networks = std::move(networks);
    } else {
        read.Problem(p + ".Networks", "missing or not a list, default kept");
    }
    return true;
}

// Stores an absolute due time, so the delay counts from this call. Even a delay of 0 does not run
// at once: the closure waits for Poll, which keeps listener calls out of the requesting method.
void LocalAdMediationService::Later(float seconds, std::function<void()> run) {
    _pending.push_back({Time::TimeSinceStart() + std::max(0.0f, seconds), std::move(run)});
}

// Keeps the top 53 of the 64 random bits, as many as a double holds exactly, and scales them by
// 2^-53 to a value from 0 up to but not including 1. Compared with `<`, a chance of 1.0 therefore
// succeeds each time and 0.0 never does.
double LocalAdMediationService::Roll() {
    return static_cast<double>(_random() >> 11) * 0x1.0p-53;
}

// None falls through to the banner slot, so callers must pass a real kind; CloseAd and Poll check
// _showing before FinishShow looks its slot up here.
LocalAdMediationService::Slot& LocalAdMediationService::SlotOf(Kind kind) {
    return kind == Kind::Interstitial ? _interstitial : kind == Kind::Rewarded ? _rewarded : _banner;
}

const LocalAdKindSettings& LocalAdMediationService::KindSettings(Kind kind) const {
    return kind == Kind::Interstitial ? _settings.Interstitial
           : kind == Kind::Rewarded   ? _settings.Rewarded
                                      : _settings.Banner;
}

void LocalAdMediationService::SetSdkKey(const std::string& sdkKey) {
    Note("SetSdkKey " + std::to_string(sdkKey.size()) + " characters");
}

// A repeated call is journalled and then dropped together with its callback. Otherwise `started`
// runs inside Poll once StartSeconds have passed, with IsInitialized already true, so it may
// request loads straight away.
void LocalAdMediationService::Initialize(std::function<void()> started) {
    Note("Initialize");
    if (_initialized || _initializing) return;
    if (_settings.StartSeconds < 0.0f) return;  // this SDK never starts
    _initializing = true;
    Later(_settings.StartSeconds, [this, started] {
        _initializing = false;
        _initialized = true;
        if (started) started();
    });
}

void LocalAdMediationService::SetIsAgeRestrictedUser(bool restricted) {
    Note(std::string("SetIsAgeRestrictedUser ") + (restricted ? "true" : "false"));
}

// The network draw uses the same generator as the fill and display rolls, so adding or removing a
// draw here shifts later outcomes for a given seed.
AdInfo LocalAdMediationService::NewAdInfo(Kind kind, const std::string& adUnitId) {
    AdInfo info;
    if (!_settings.Networks.empty()) {
        const size_t pick = static_cast<size_t>(_random() % _settings.Networks.size());
        info.NetworkName = _settings.Networks[pick].Name;
        info.DspName = _settings.Networks[pick].DspName;
    }
    info.AdUnitIdentifier = adUnitId;
    info.AdFormat = FormatName(static_cast<int>(kind));
    info.Placement = kind == Kind::Rewarded       ? "rewarded"
                     : kind == Kind::Interstitial ? "interstitial"
                                                  : "banner";
    char creative[16];
    // The counter is raised before formatting, so the first creative is crv00001. Even the largest
    // int gives 13 characters, which fits the buffer with its terminator.
    std::snprintf(creative, sizeof creative, "crv%05d", ++_creativeCounter);
    info.CreativeIdentifier = creative;
    info.Revenue = KindSettings(kind).Revenue;
    return info;
}

// Moves an idle slot to Loading and queues the answer. A refused load gets a journal line but no
// listener call, so callers must not wait for an answer to one.
void LocalAdMediationService::Load(Kind kind, const std::string& adUnitId) {
    Slot& slot = SlotOf(kind);
    const char* name = FormatName(static_cast<int>(kind));
    if (!_initialized) {
        Note(std::string("Load ") + name + " " + adUnitId + " ignored: not started");
        return;
    }
    if (slot.State != SlotState::Idle) {
        Note(std::string("Load ") + name + " " + adUnitId + " ignored: busy");
        return;
    }
    Note(std::string("Load ") + name + " " + adUnitId);
    slot.State = SlotState::Loading;
    slot.AdUnitId = adUnitId;
    // The fill is drawn at request time and carried in the closure, so it follows the order of
    // requests, not of answers. With Fill at 0.25, a roll of 0.2 finds an ad and 0.25 does not.
    const bool filled = Roll() < static_cast<double>(KindSettings(kind).Fill);
    Later(KindSettings(kind).LoadSeconds, [this, kind, adUnitId, filled] {
        Slot& s = SlotOf(kind);
        if (s.State != SlotState::Loading) return;
        if (!filled) {
            // The slot goes back to Idle before the listener hears of it, so the listener can ask
            // for a new load from within the failure call.
            s.State = SlotState::Idle;
            const AdError error{ERROR_NO_FILL, "No Fill"};
            if (!_listener) return;
            if (kind == Kind::Interstitial) _listener->OnInterstitialLoadFailed(adUnitId, error);
            if (kind == Kind::Rewarded) _listener->OnRewardedLoadFailed(adUnitId, error);
            if (kind == Kind::Banner) _listener->OnBannerLoadFailed(adUnitId, error);
            return;
        }
        s.State = SlotState::Ready;
        s.Info = NewAdInfo(kind, adUnitId);
        if (!_listener) return;
        if (kind == Kind::Interstitial) _listener->OnInterstitialLoaded(adUnitId, s.Info);
        if (kind == Kind::Rewarded) _listener->OnRewardedLoaded(adUnitId, s.Info);
        if (kind == Kind::Banner) _listener->OnBannerLoaded(adUnitId, s.Info);
    });
}

// Tries to put a loaded full-screen ad up. The overlay appears at once, but the listener is told
// of success or refusal by a closure that Poll runs, never from inside this call.
void LocalAdMediationService::Show(Kind kind, const std::string& adUnitId) {
    Slot& slot = SlotOf(kind);
    const char* name = FormatName(static_cast<int>(kind));
    Note(std::string("Show ") + name + " " + adUnitId);
    const AdInfo info = slot.Info;
    auto failed = [this, kind, adUnitId, info](AdError error) {
        Later(0.0f, [this, kind, adUnitId, info, error] {
            if (!_listener) return;
            if (kind == Kind::Interstitial) _listener->OnInterstitialDisplayFailed(adUnitId, error, info);
            if (kind == Kind::Rewarded) _listener->OnRewardedDisplayFailed(adUnitId, error, info);
        });
    };
    // A refusal because another ad is on screen leaves this slot Ready, so its ad can still be
    // shown afterwards.
    if (slot.State != SlotState::Ready || _showing != Kind::None) {
        failed({ERROR_NOT_READY, "Ad not ready"});
        return;
    }
    if (Roll() < static_cast<double>(KindSettings(kind).FailDisplay)) {
        slot.State = SlotState::Idle;  // the ad is spent; a new load is needed
        failed({ERROR_DISPLAY_FAILED, "Ad failed to display"});
        return;
    }
    slot.State = SlotState::Showing;
    _showing = kind;
    _shownAt = Time::TimeSinceStart();
    _rewardGranted = false;
    _overlay = std::make_unique<LocalAdOverlay>(
        kind == Kind::Rewarded ? LocalAdOverlay::Mode::Rewarded : LocalAdOverlay::Mode::Interstitial,
        info.NetworkName, info.CreativeIdentifier, info.DspName, [this] { CloseAd(); });
    Later(0.0f, [this, kind, adUnitId, info] {
        if (!_listener) return;
        if (kind == Kind::Interstitial) _listener->OnInterstitialDisplayed(adUnitId, info);
        if (kind == Kind::Rewarded) _listener->OnRewardedDisplayed(adUnitId, info);
        _listener->OnAdRevenuePaid(adUnitId, info);
    });
}

void LocalAdMediationService::LoadInterstitial(const std::string& adUnitId) {
    Load(Kind::Interstitial, adUnitId);
}
bool LocalAdMediationService::IsInterstitialReady(const std::string& adUnitId) const {
    return _initialized && _interstitial.State == SlotState::Ready && _interstitial.AdUnitId == adUnitId;
}
void LocalAdMediationService::ShowInterstitial(const std::string& adUnitId) {
    Show(Kind::Interstitial, adUnitId);
}
void LocalAdMediationService::LoadRewardedAd(const std::string& adUnitId) {
    Load(Kind::Rewarded, adUnitId);
}
bool LocalAdMediationService::IsRewardedAdReady(const std::string& adUnitId) const {
    return _initialized && _rewarded.State == SlotState::Ready && _rewarded.AdUnitId == adUnitId;
}
void LocalAdMediationService::ShowRewardedAd(const std::string& adUnitId) {
    Show(Kind::Rewarded, adUnitId);
}

void LocalAdMediationService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Note("CreateBanner " + adUnitId + (position == BannerPosition::BottomCenter ? " bottom" : " top"));
    Load(Kind::Banner, adUnitId);
}

void LocalAdMediationService::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                      const std::string& value) {
    Note("SetBannerExtraParameter " + adUnitId + " " + key + "=" + value);
}

void LocalAdMediationService::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    Note("SetBannerBackgroundColor " + adUnitId + (color.a >= 1.0f ? " opaque" : " translucent"));
}

void LocalAdMediationService::ShowBanner(const std::string& adUnitId) {
    Note("ShowBanner " + adUnitId);
    // A show that arrives before the banner has loaded is dropped and not remembered, so the
    // caller has to repeat it after OnBannerLoaded.
    if (_banner.State != SlotState::Ready && _banner.State != SlotState::Showing) return;
    if (_bannerShown) return;
    _bannerShown = true;
    _banner.State = SlotState::Showing;
    const AdInfo info = _banner.Info;
    // The banner strip has its own object; it lives apart from the full-screen overlay.
    _bannerView = std::make_unique<LocalAdOverlay>(LocalAdOverlay::Mode::Banner, info.NetworkName,
                                                   info.CreativeIdentifier, info.DspName, nullptr);
    Later(0.0f, [this, adUnitId, info] {
        if (_listener) _listener->OnAdRevenuePaid(adUnitId, info);
    });
}

void LocalAdMediationService::HideBanner(const std::string& adUnitId) {
    Note("HideBanner " + adUnitId);
    if (!_bannerShown) return;
    _bannerShown = false;
    // Back to Ready and not Idle: the same banner can be shown again without a load, and a further
    // CreateBanner is ignored as busy.
    _banner.State = SlotState::Ready;
    _bannerView.reset();
}

double LocalAdMediationService::ShowingSeconds() const {
    return _showing == Kind::None ? 0.0 : Time::TimeSinceStart() - _shownAt;
}

bool LocalAdMediationService::CloseAd() {
    if (_showing == Kind::None) return false;
    FinishShow(true);
    return true;
}

// Ends the current full-screen ad; _showing must not be None. The unit id and info are copied out
// first because the slot is free for a new load before the hidden call is delivered.
void LocalAdMediationService::FinishShow(bool closedByPlayer) {
    const Kind kind = _showing;
    Slot& slot = SlotOf(kind);
    const std::string adUnitId = slot.AdUnitId;
    const AdInfo info = slot.Info;
    // Written before _showing is cleared, as ShowingSeconds returns 0 after that. The cast cuts
    // fractions, so 5.9 seconds is logged as 5s.
    Note(std::string(closedByPlayer ? "Closed " : "Finished ") + FormatName(static_cast<int>(kind)) +
         " after " + std::to_string(static_cast<int>(ShowingSeconds())) + "s" +
         (kind == Kind::Rewarded ? (_rewardGranted ? " rewarded" : " not rewarded") : ""));
    _showing = Kind::None;
    slot.State = SlotState::Idle;
    _overlay.reset();
    Later(0.0f, [this, kind, adUnitId, info] {
        if (!_listener) return;
        if (kind == Kind::Interstitial) _listener->OnInterstitialHidden(adUnitId, info);
        if (kind == Kind::Rewarded) _listener->OnRewardedHidden(adUnitId, info);
    });
}

// Advances the ad on screen first and runs due answers second, so a reward or close queued by the
// first step is delivered in this same poll.
void LocalAdMediationService::Poll() {
    if (_showing != Kind::None) {
        const double elapsed = ShowingSeconds();
        const float duration =
            _showing == Kind::Rewarded ? _settings.RewardedSeconds : _settings.InterstitialCloseAfter;
        if (_overlay) _overlay->Refresh(elapsed, duration);
        // With AutoClose and RewardedSeconds at 5, the first poll at 5 seconds or later grants the
        // reward and leaves the ad up; the next poll closes it. The slack keeps rounding from
        // delaying either by a poll.
        if (elapsed + 1e-9 >= static_cast<double>(duration)) {
            if (_showing == Kind::Rewarded && !_rewardGranted) {
                // The video played to its end: the reward comes before the close.
                _rewardGranted = true;
                const std::string adUnitId = _rewarded.AdUnitId;
                const AdInfo info = _rewarded.Info;
                Note("Reward " + adUnitId);
                Later(0.0f, [this, adUnitId, info] {
                    if (_listener) _listener->OnRewardedReceivedReward(adUnitId, info);
                });
            } else if (_settings.AutoClose) {
                FinishShow(false);
            }
        }
    }
    const double now = Time::TimeSinceStart() + 1e-9;
    // Answers may queue further answers; those wait for the next poll.
    std::vector<Pending> due;
    // Entries not yet due stay at the front in their order, and the due ones gather at the tail to
    // be moved out. After the sort below, equal due times still keep the order they were queued
    // in.
    auto it = std::stable_partition(_pending.begin(), _pending.end(),
                                    [now](const Pending& p) { return p.Due > now; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(_pending.end()));
    _pending.erase(it, _pending.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
    for (auto& p : due) p.Run();
}
