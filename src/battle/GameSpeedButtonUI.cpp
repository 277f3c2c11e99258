#include "battle/GameSpeedButtonUI.h"

#include <cmath>
#include <cstdio>

#include "battle/CreativeController.h"
#include "battle/GameController.h"
#include "economy/ConfigController.h"
#include "economy/EconomyController.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/text/Texts.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdvertisementController.h"

namespace {
constexpr Color SLOWED_TINT = Color::Rgb8(150, 156, 176);
}

void GameSpeedButtonUI::Build() {
    Transform* root = &GetTransform();
    const Vector2 size{250, 130};
    auto group = [&](const char* name, const char* label, ButtonStyle style, bool interactable) {
        Button* button = UiFactory::CreateButton(name, root, label, style, size);
        UiFactory::RectOf(button)->SetStretch();
        button->Interactable = interactable;
        // What the "x1.5" multiplies, in small letters over it.
        Text* what = UiFactory::CreateLabel("SpeedCaption", &UiFactory::ButtonFace(button)->GetTransform(),
                                            Texts::Get("speed.caption"), 20, UiPalette::TEXT_WHITE,
                                            TextAlignH::Center, true);
        what->GetRectTransform()->SetHorizontalStretch(1.0f, 30, -4, 40, 8);
        what->BestFit = true;
        return button;
    };
    Button* loading = group("LoadingParent", "x1.5", ButtonStyle::Grey, false);
    LoadingParent = loading->GetGameObject();
    // The speed on top, the advert being fetched under it.
    UiFactory::ButtonLabel(loading)->GetRectTransform()->SetStretch(0, 0, 24, 44);
    Text* wait = UiFactory::CreateLabel("LoadingText", &UiFactory::ButtonFace(loading)->GetTransform(),
                                        Texts::Get("speed.ad_loading"), 30, UiPalette::TEXT_MUTED,
                                        TextAlignH::Center, true);
    wait->GetRectTransform()->SetHorizontalStretch(0.0f, 40, 30);

    Button* loaded = group("LoadedParent", "x1.5", ButtonStyle::Green, true);
    LoadedParent = loaded->GetGameObject();
    UiFactory::ButtonLabel(loaded)->GetRectTransform()->SetStretch(90, 0, 24, 0);
    UiFactory::CreateIcon("AdIcon", &UiFactory::ButtonFace(loaded)->GetTransform(), IconKind::Play, 64)
        ->GetRectTransform()
        ->SetFixed(RectTransform::Left, {64, 64}, {48, 4});
    loaded->OnClick.Subscribe([this] { OnRewardedButtonClicked(); }).Release();

    Button* active = group("ActiveParent", "", ButtonStyle::Blue, true);
    ActiveParent = active->GetGameObject();
    ActiveText = UiFactory::ButtonLabel(active);
    ActiveText->FontSize = 44.0f;
    ActiveText->GetRectTransform()->SetStretch(70, 0, 24, 0);
    active->OnClick.Subscribe([this] { OnPauseButtonClicked(); }).Release();

    Button* bought = group("BoughtParent", "x1.5", ButtonStyle::Gold, true);
    BoughtParent = bought->GetGameObject();
    BoughtText = UiFactory::ButtonLabel(bought);
    BoughtText->GetRectTransform()->SetStretch(70, 0, 24, 0);
    bought->OnClick.Subscribe([this] { OnPauseButtonClicked(); }).Release();

    // One speed symbol over whichever toggle is shown: bright when fast, greyed when slowed.
    FastImage = UiFactory::CreateIcon("FastImage", root, IconKind::Lightning, 70);
    FastImage->GetRectTransform()->SetFixed(RectTransform::Left, {70, 70}, {46, 4});
    SlowedImage = UiFactory::CreateIcon("SlowedImage", root, IconKind::Lightning, 70);
    SlowedImage->GetRectTransform()->SetFixed(RectTransform::Left, {70, 70}, {46, 4});
    SlowedImage->SetColor(SLOWED_TINT);
    UpdateUI();
}

void GameSpeedButtonUI::Awake() {
    _stateChanged = GameController::StateChanged.Subscribe([this](GameState state) {
        // The end of a run holds the boost as well, so the wait before the end popup does not use
        // it up. States not named here leave the flag as it was.
        if (state == GameState::Paused || state == GameState::EndGame) _isPaused = true;
        if (state == GameState::Playing) _isPaused = false;
    });
}

void GameSpeedButtonUI::OnDestroy() {
    // The event is static and its handler captures this component, so the subscription must not
    // outlive it.
    _stateChanged.Reset();
    _offer.Cancel();
}

void GameSpeedButtonUI::Start() {
    _userController = _context->UserController;
    _gameController = _context->GameController;
    _economyController = _gameController ? _gameController->EconomyController : nullptr;
    _offer.ListenForLoads(
        [this] {
            _isAdReady = true;
            DecideState();
        },
        false);

    _isAdReady = IsRewardedVideoLoaded();
    if (_userController && _userController->IsGameSpeedBought() && _userController->IsGameSpeedX3Bought()) {
        _speed3State = ::Speed3State::Faster;
        SetGameSpeed(FASTER_GAME_SPEED);
    } else if (_userController && _userController->IsGameSpeedBought()) {
        _isSlowedDown = false;
        SetGameSpeed(REWARDED_GAME_SPEED);
    }
    if (HasRemainingSpeedTime()) {
        _remainingTime = static_cast<float>(_userController->GetGameSpeedRemainingTime());
        // A stored boost never lowers a bought speed.
        if (!_userController->IsGameSpeedBought()) SetGameSpeed(REWARDED_GAME_SPEED);
    }
    DecideState();
}

// The speed to fall back to when a boost ends: normal speed without a purchase, otherwise whatever
// the player's toggle is set to.
float GameSpeedButtonUI::BoughtSpeed() const {
    if (!_userController || !_userController->IsGameSpeedBought()) return 1.0f;
    if (_userController->IsGameSpeedX3Bought())
        return _speed3State == ::Speed3State::Faster ? FASTER_GAME_SPEED
               : _speed3State == ::Speed3State::Fast ? REWARDED_GAME_SPEED
                                                     : 1.0f;
    return _isSlowedDown ? 1.0f : REWARDED_GAME_SPEED;
}

void GameSpeedButtonUI::SetGameSpeed(float speed) {
    if (_economyController) _economyController->SetGameSpeed(speed);
}

// Looks at the saved whole seconds, not at _remainingTime. With 0.9 seconds left the saved value
// is 0, so this is already false; the last branch of Update deals with that case.
bool GameSpeedButtonUI::HasRemainingSpeedTime() const {
    return _userController && _userController->GetGameSpeedRemainingTime() > 0;
}

// Seconds are dropped when they are zero and padded otherwise: 120 gives "2m", 125 gives "2m:05s"
// and 45 gives "0m:45s". Negative input counts as 0.
std::string GameSpeedButtonUI::FormatRemainingTime(int seconds) {
    if (seconds < 0) seconds = 0;
    const int minutes = (seconds / 60) % 60;
    const int secs = seconds % 60;
    char text[32];
    if (secs == 0)
        std::snprintf(text, sizeof text, "%dm", minutes);
    else
        std::snprintf(text, sizeof text, "%dm:%02ds", minutes, secs);
    return text;
}

std::string GameSpeedButtonUI::GetRemainingTimeText() const {
    return FormatRemainingTime(_userController ? _userController->GetGameSpeedRemainingTime() : 0);
}

// Checked in order of rank: a purchase hides a running boost, and a boost hides the advert offer.
// The offer itself needs a run count above 1, so a count of 1 gives Disabled.
void GameSpeedButtonUI::DecideState() {
    const bool bought = _userController && _userController->IsGameSpeedBought();
    const bool boughtX3 = bought && _userController->IsGameSpeedX3Bought();
    if (boughtX3)
        _state = GameSpeedButtonState::BoughtX3;
    else if (bought)
        _state = GameSpeedButtonState::Bought;
    else if (HasRemainingSpeedTime())
        _state = GameSpeedButtonState::Active;
    else if (_userController && _userController->GetRunCount() > 1)
        _state = _isAdReady ? GameSpeedButtonState::Loaded : GameSpeedButtonState::Loading;
    else
        _state = GameSpeedButtonState::Disabled;
    // Capture footage never shows the speed offer.
    if (CreativeController::Active()) _state = GameSpeedButtonState::Disabled;
    UpdateUI();
}

void GameSpeedButtonUI::UpdateUI() {
    const bool bought = _userController && _userController->IsGameSpeedBought();
    const bool boughtX3 = bought && _userController->IsGameSpeedX3Bought();
    // Accepts null, so a refresh may come before Build has made the widgets.
    auto show = [](GameObject* object, bool shown) {
        if (object) object->SetActive(shown);
    };
    show(LoadingParent, _state == GameSpeedButtonState::Loading);
    show(LoadedParent, _state == GameSpeedButtonState::Loaded);
    show(ActiveParent, _state == GameSpeedButtonState::Active);
    // Bought and BoughtX3 use the same button, so the purchase is asked for rather than one state.
    show(BoughtParent, bought);

    bool fast = false;
    bool slowed = false;
    if (_state == GameSpeedButtonState::Active) {
        fast = !_isSlowedDown;
        slowed = _isSlowedDown;
    }
    if (boughtX3) {
        fast = _speed3State == ::Speed3State::Default;
        slowed = !fast;
        if (BoughtText)
            BoughtText->SetText(_speed3State == ::Speed3State::Default ? "x1.0"
                                : _speed3State == ::Speed3State::Fast  ? "x1.5"
                                                                       : "x3.0");
    } else if (bought) {
        fast = !_isSlowedDown;
        slowed = _isSlowedDown;
        if (BoughtText) BoughtText->SetText(_isSlowedDown ? "x1.0" : "x1.5");
    }
    if (FastImage) show(FastImage->GetGameObject(), fast);
    if (SlowedImage) show(SlowedImage->GetGameObject(), slowed);
}

void GameSpeedButtonUI::OnPauseButtonClicked() {
    // With x3 owned each tap moves one step round the cycle x1.0, x1.5, x3.0. Start sets Faster,
    // so the first tap of a run drops to normal speed.
    if (_state == GameSpeedButtonState::BoughtX3) {
        switch (_speed3State) {
            case ::Speed3State::Default:
                _speed3State = ::Speed3State::Fast;
                SetGameSpeed(REWARDED_GAME_SPEED);
                break;
            case ::Speed3State::Fast:
                _speed3State = ::Speed3State::Faster;
                SetGameSpeed(FASTER_GAME_SPEED);
                break;
            case ::Speed3State::Faster:
                _speed3State = ::Speed3State::Default;
                SetGameSpeed(1.0f);
                break;
        }
    } else {
        // Slowing down does not stop a lent boost's clock, since Update checks _isPaused and not
        // this flag.
        _isSlowedDown = !_isSlowedDown;
        SetGameSpeed(_isSlowedDown ? 1.0f : REWARDED_GAME_SPEED);
    }
    DecideState();
}

void GameSpeedButtonUI::OnRewardedButtonClicked() {
    if (_offer.IsShowing()) return;
    // A rewarded video is preferred; the interstitial is used only when no video is loaded.
    if (IsRewardedVideoLoaded()) {
        _isInterstitialUsed = false;
    } else if (_offer.IsInterstitialFillLoaded()) {
        _isInterstitialUsed = true;
    } else {
        return;  // neither advert is loaded: nothing happens, the battle runs on
    }
    // The battle is paused only after the advert was accepted. HandleReward is what resumes it,
    // and after a refused request that might not come.
    if (!_offer.Show([this](bool rewarded) { HandleReward(rewarded); })) return;
    if (_gameController) _gameController->PauseGame(true);
}

void GameSpeedButtonUI::HandleReward(bool rewarded) {
    if (_gameController) _gameController->PauseGame(false);
    _isAdReady = IsRewardedVideoLoaded();
    if (rewarded && _userController) {
        _isSlowedDown = false;
        SetGameSpeed(REWARDED_GAME_SPEED);
        _remainingTime = _context->ConfigController->RewardedGameSpeedDuration;
        _storedSeconds = static_cast<int>(std::trunc(_remainingTime));
        _userController->SetGameSpeedRemainingTime(_storedSeconds);
    }
    DecideState();
}

void GameSpeedButtonUI::Update() {
    // The interstitial stands in when no rewarded video has come long after it was asked for.
    const float requested = AdvertisementController::RewardedAdRequestTime;
    // Runs only until an advert is known to be ready, and only once a request time of zero or more
    // is set. Both load checks come last, after the waiting time has passed.
    if (!_isAdReady && requested >= 0.0f &&
        Time::TimeSinceStart() - static_cast<double>(requested) >
            AdvertisementController::RewardedInterstitialTime &&
        !IsRewardedVideoLoaded() && _offer.IsInterstitialFillLoaded()) {
        _isAdReady = true;
        DecideState();
    }

    if (HasRemainingSpeedTime()) {
        if (ActiveText)
            ActiveText->SetText(
                std::string(_isSlowedDown ? "<color=white>x1</color>\r\n" : "<color=white>x1.5</color>\r\n") +
                "<size=34>" + GetRemainingTimeText() + "</size>");
        // The profile is written when the whole second changes, not on every frame: 59.98 and
        // 59.01 both give 59, and 58.99 then saves 58.
        const int seconds = static_cast<int>(std::trunc(_remainingTime));
        if (seconds != _storedSeconds) {
            _storedSeconds = seconds;
            _userController->SetGameSpeedRemainingTime(seconds);
        }
        // The text and the saved value above use the time from before this frame's step.
        if (!_isPaused) _remainingTime -= Time::DeltaTime();
        // Reached when a single frame takes the count from a second or more to zero. Usually the
        // saved second becomes 0 first and the branch below ends the boost.
        if (_remainingTime <= 0.0f) {
            _remainingTime = 0.0f;
            _storedSeconds = 0;
            _userController->SetGameSpeedRemainingTime(0);
            // Falls back to the toggle's speed, so a player who owns a faster speed is not thrown
            // back to x1.0.
            SetGameSpeed(BoughtSpeed());
            DecideState();
        }
    } else if (_state == GameSpeedButtonState::Active) {
        // The stored seconds reached 0 while a fraction of a second was left: the boost is over.
        _remainingTime = 0.0f;
        SetGameSpeed(BoughtSpeed());
        // With no time left this moves the state away from Active, so the branch runs once for
        // each boost.
        DecideState();
    }
}
