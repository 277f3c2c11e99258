#include "battle/OfferButtonUI.h"
#include "platform/text/Texts.h"

#include "battle/GameController.h"
#include "battle/OfferPopup.h"
#include "economy/ConfigController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void OfferButtonUI::Build() {
    Transform* t = &GetTransform();
    Image* ring = UiFactory::CreateImage("DurationImage", t, UiPalette::GOLD);
    ring->Shape = ImageShape::Circle;
    ring->Fill = FillMethod::Radial360;
    ring->GetRectTransform()->SetFixed(RectTransform::Center, {150, 150});
    ring->RaycastTarget = false;
    DurationImage = ring;
    ::Button* button = UiFactory::CreateIconButton("OfferButton", t, IconKind::Play, ButtonStyle::Green, 120);
    UiFactory::RectOf(button)->SetFixed(RectTransform::Center, {120, 120});
    button->OnClick.Subscribe([this] { OnButtonClicked(); }).Release();
    Button = GetGameObject();
    ButtonRectTransform = GetGameObject()->GetComponent<RectTransform>();
    Text* label = UiFactory::CreateLabel("OfferLabel", t, Texts::Get("offer.button"), 34,
                                         UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    label->GetRectTransform()->SetFixed(RectTransform::Bottom, {200, 50}, {0, -40});
    label->RaycastTarget = false;
}

void OfferButtonUI::Awake() {
    const ConfigController& config = *_context->ConfigController;
    _initialDelay = config.RewardedOfferFirstInterval;
    _interval = config.RewardedOfferInterval;
    _showDuration = config.RewardedOfferShowDuration;
    _state = GameController::StateChanged.Subscribe([this](GameState state) {
        if (state != GameState::EndGame) return;
        _stopped = true;
        _wait.Cancel();
        if (Button) Button->SetActive(false);
    });
}

void OfferButtonUI::OnDestroy() {
    _state.Reset();
    _scaleTween.Kill(false);
    _fillTween.Kill(false);
}

void OfferButtonUI::Start() {
    GetTransform().SetLocalScale(Vector3::Zero());
    _targetScale = 0.0f;
    // Only normal runs make offers.
    if (GameController::GameType != GameType::Default) {
        _stopped = true;
        if (Button) Button->SetActive(false);
        return;
    }
    Wait(_initialDelay);
}

bool OfferButtonUI::IsShown() const {
    return !_stopped && _targetScale > 0.0f;
}

void OfferButtonUI::ScaleTo(float scale) {
    // Records the goal, not the current scale, so a button that is still shrinking already counts
    // as hidden and refuses taps.
    _targetScale = scale;
    _scaleTween.Kill(false);
    _scaleTween = Tweens::Scale(GetTransform(), scale, SCALE_SECONDS).SetTarget(*GetGameObject());
}

void OfferButtonUI::Wait(float seconds) {
    if (_stopped) return;
    _isCoroutineActive = true;
    _wait = Delay(seconds, [this] {
        _isCoroutineActive = false;
        Appear();
    });
}

void OfferButtonUI::Appear() {
    if (_stopped) return;
    ScaleTo(1.0f);
    if (!DurationImage) return;
    Image* ring = DurationImage;
    ring->SetFillAmount(1.0f);
    _fillTween.Kill(false);
    _fillTween = Tweens::To([ring] { return ring->FillAmount; }, [ring](float v) { ring->SetFillAmount(v); },
                            0.0f, _showDuration)
                     .SetEase(Ease::Linear)
                     .SetTarget(*ring->GetGameObject())
                     .OnComplete([this] {
                         ScaleTo(0.0f);
                         // If the popup is open, its closing starts the wait. If it closed while
                         // the ring was still draining, that wait may already be running: a popup
                         // closed at 8 s of a 15 s ring starts it, and the ring's end adds none.
                         if (!_isPopupOpen && !_isCoroutineActive) Wait(_interval);
                     });
}

void OfferButtonUI::OnButtonClicked() {
    if (_stopped || _isPopupOpen || _targetScale <= 0.0f) return;
    GameController* game = _context->GameController;
    _isPopupOpen = true;
    if (game) game->PauseGame(true);
    Ref<OfferButtonUI> alive(this);
    _context->PopupController->Show<OfferPopup>([alive] {
        OfferButtonUI* self = alive.Get();
        if (!self) return;
        self->_isPopupOpen = false;
        if (GameController* g = self->_context->GameController) g->PauseGame(false);
        self->ScaleTo(0.0f);
        if (!self->_isCoroutineActive) self->Wait(self->_interval);
    });
}
