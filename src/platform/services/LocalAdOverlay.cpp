#include "platform/services/LocalAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr Color AD_BACKGROUND = Color::Rgb8(6, 8, 14, 250);
constexpr Color AD_STAGE = Color::Rgb8(34, 46, 84);
constexpr Color AD_TRACK = Color::Rgb8(50, 56, 76);
}  // namespace

LocalAdOverlay::LocalAdOverlay(Mode mode, const std::string& networkName, const std::string& creativeId,
                               const std::string& dspName, std::function<void()> onClose)
    : _mode(mode), _onClose(std::move(onClose)) {
    GameObject* root = GameObject::Create(mode == Mode::Banner ? "AdBanner" : "AdOverlay");
    // The root's lifetime follows this object, whose destructor destroys it, and not the scene
    // that is current when the ad opens.
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->SortOrder = SORT_ORDER;
    root->AddComponent<RectTransform>()->SetStretch();
    _root = root;
    Transform* t = &root->GetTransform();

    if (mode == Mode::Banner) {
        // A strip at the bottom centre; it takes no taps away from the game above it.
        Image* strip = UiFactory::CreateImage("AdBannerStrip", t, Color::Rgb8(255, 255, 255));
        strip->GetRectTransform()->SetHorizontalStretch(0.0f, 150, 75);
        Text* label = UiFactory::CreateLabel("AdBannerText", &strip->GetTransform(), "Ad · " + networkName,
                                             40, UiPalette::TEXT_DARK, TextAlignH::Center, false);
        label->GetRectTransform()->SetStretch();
        // A banner stops here: it gets no countdown, progress bar or buttons, so Refresh does
        // nothing in this mode and onClose is not called.
        return;
    }

    UiFactory::CreateDim("AdBackground", t, AD_BACKGROUND)->GetRectTransform()->SetStretch();
    const bool rewarded = mode == Mode::Rewarded;
    Text* kind = UiFactory::CreateLabel("AdKindText", t, rewarded ? "REWARDED VIDEO" : "INTERSTITIAL AD", 70,
                                        UiPalette::GOLD, TextAlignH::Center, true);
    kind->GetRectTransform()->SetHorizontalStretch(1.0f, 110, -230);
    Text* network = UiFactory::CreateLabel("AdNetworkText", t, networkName, 56, UiPalette::TEXT_WHITE,
                                           TextAlignH::Center, true);
    network->GetRectTransform()->SetHorizontalStretch(1.0f, 80, -340);

    Image* stage = UiFactory::CreatePanel("AdStage", t, AD_STAGE, 36.0f);
    stage->GetRectTransform()->SetFixed(RectTransform::Center, {860, 760}, {0, 60});
    UiFactory::CreateIcon("AdStageIcon", &stage->GetTransform(), rewarded ? IconKind::Play : IconKind::Star,
                          300)
        ->GetRectTransform()
        ->SetFixed(RectTransform::Center, {300, 300}, {0, 90});
    Text* caption = UiFactory::CreateLabel("AdCaption", &stage->GetTransform(), "Velmora test advert", 50,
                                           UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    caption->GetRectTransform()->SetFixed(RectTransform::Center, {820, 70}, {0, -150});
    Text* creative =
        UiFactory::CreateLabel("AdCreativeText", &stage->GetTransform(), creativeId + " · " + dspName, 36,
                               UiPalette::TEXT_MUTED, TextAlignH::Center, false);
    creative->GetRectTransform()->SetFixed(RectTransform::Center, {820, 60}, {0, -240});

    Image* track = UiFactory::CreateImage("AdProgressTrack", t, AD_TRACK);
    track->GetRectTransform()->SetFixed(RectTransform::Center, {860, 28}, {0, -370});
    Image* bar = UiFactory::CreateImage("AdProgress", &track->GetTransform(), UiPalette::GOLD);
    bar->GetRectTransform()->SetStretch();
    bar->Fill = FillMethod::Horizontal;
    bar->SetFillAmount(0.0f);
    _progress = bar;

    Text* countdown =
        UiFactory::CreateLabel("AdCountdownText", t, "", 60, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    countdown->GetRectTransform()->SetFixed(RectTransform::Center, {900, 90}, {0, -470});
    _countdown = countdown;

    // Close and skip share this handler and report the same thing; whether a reward was earned
    // depends on the time that passed and is the owner's decision. It captures `this`, so it is
    // valid only while the overlay lives.
    auto close = [this] {
        if (_onClose) _onClose();
    };
    Button* closeButton =
        UiFactory::CreateButton("AdCloseButton", t, "Close", ButtonStyle::Green, {420, 140});
    UiFactory::RectOf(closeButton)->SetFixed(RectTransform::Bottom, {420, 140}, {0, 220});
    closeButton->OnClick.Subscribe(close).Release();
    closeButton->GetGameObject()->SetActive(false);
    _close = closeButton;
    if (rewarded) {
        // A rewarded video can be skipped at any time, losing its reward.
        Button* skip =
            UiFactory::CreateIconButton("AdSkipButton", t, IconKind::Close, ButtonStyle::Grey, 110);
        UiFactory::RectOf(skip)->SetFixed(RectTransform::TopRight, {110, 110}, {-40, -60});
        skip->OnClick.Subscribe(close).Release();
        _skip = skip;
    }
    // Puts the widgets into their starting state before the owner's first update: 0 of a nominal 1
    // second gives an empty bar, a hidden close button and "Close in 1s" or "Reward in 1s".
    Refresh(0.0, 1.0f);
}

LocalAdOverlay::~LocalAdOverlay() {
    if (GameObject* root = _root.Get()) GameObject::Destroy(root);
}

void LocalAdOverlay::SetVisible(bool visible) {
    if (GameObject* root = _root.Get()) root->SetActive(visible);
}

void LocalAdOverlay::Refresh(double elapsed, float duration) {
    if (_mode == Mode::Banner) return;
    const double left = std::max(0.0, static_cast<double>(duration) - elapsed);
    const bool done = left <= 0.0;
    // A duration of 0 counts as finished and gets a full bar, which also avoids dividing by zero.
    if (Image* bar = _progress.Get())
        bar->SetFillAmount(duration > 0.0f ? static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0))
                                           : 1.0f);
    // Rounding up keeps the countdown at 1s or more until the time is over.
    const int seconds = static_cast<int>(std::ceil(left));
    std::string text;
    if (_mode == Mode::Rewarded)
        text = done ? "Reward earned!" : "Reward in " + std::to_string(seconds) + "s";
    else
        text = done ? "" : "Close in " + std::to_string(seconds) + "s";
    if (Text* countdown = _countdown.Get()) countdown->SetText(text);
    // The two buttons take turns: skip until the time is up, close afterwards. An interstitial has
    // no skip button, so it offers no button until then.
    if (Button* close = _close.Get()) close->GetGameObject()->SetActive(done);
    if (Button* skip = _skip.Get()) skip->GetGameObject()->SetActive(!done);
}

std::string LocalAdOverlay::CountdownText() const {
    const Text* countdown = _countdown.Get();
    return countdown ? countdown->GetText() : "";
}

// Asks for the state in the hierarchy, so a close button under a root hidden by SetVisible counts
// as not shown.
bool LocalAdOverlay::IsCloseShown() const {
    const Button* close = _close.Get();
    return close && close->GetGameObject()->ActiveInHierarchy();
}

GameObject* LocalAdOverlay::Root() const {
    return _root.Get();
}
