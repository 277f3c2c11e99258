#include "gameui/RateUsPopup.h"

#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "gameui/RateUsStarBehaviour.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AppLinks.h"
#include "services/AudioController.h"

Prefab RateUsPopup::Template(UserController& user) {
    return PopupTemplate<RateUsPopup>("RateUsPopup", user);
}

void RateUsPopup::Init(Action onComplete) {
    WriteCrashLog("RateUsPopup Opened");
    CloseOnClickDark = true;
    _callback = std::move(onComplete);
    // The menu's rating check stays quiet for the rest of the session.
    _user.IsRateUsRequestedCurrentSession = true;
    Build();
}

void RateUsPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("rate.title"), {900, 820}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnLaterButtonClicked(); }).Release();
    Text* ask =
        UiFactory::CreateLabel("Question", inside, Texts::Get("rate.question"), 44, UiPalette::TEXT_MUTED);
    ask->GetRectTransform()->SetFixed(RectTransform::Top, {840, 130}, {0, -125});
    ask->BestFit = true;

    for (int id = 1; id <= 5; ++id) {
        RateUsStarBehaviour* star = RateUsStarBehaviour::Create(inside, id, 130);
        star->GetGameObject()->GetComponent<RectTransform>()->SetFixed(
            RectTransform::Center, {130, 130}, {(static_cast<float>(id) - 3) * 150.0f, 40});
        _starClicks.push_back(
            star->StarClicked.Subscribe([this](int starId) { OnRateUsStarClicked(starId); }));
        _rateUsStars.push_back(star);
    }

    _rateButton = UiFactory::CreateButton("RateButton", inside, Texts::Get("rate.rate"), ButtonStyle::Green,
                                          {340, 140});
    UiFactory::RectOf(_rateButton)->SetFixed(RectTransform::Bottom, {340, 140}, {190, 70});
    _rateButton->Interactable = false;
    _rateButton->OnClick.Subscribe([this] { OnRateButtonClicked(); }).Release();
    Button* later = UiFactory::CreateButton("LaterButton", inside, Texts::Get("rate.later"),
                                            ButtonStyle::Grey, {340, 140});
    UiFactory::RectOf(later)->SetFixed(RectTransform::Bottom, {340, 140}, {-190, 70});
    later->OnClick.Subscribe([this] { OnLaterButtonClicked(); }).Release();
}

// Relights the whole row on each tap, so a lower choice also puts out the stars above it. The
// count restarts at zero for the same reason: tapping 5 and then 2 leaves stars 1 and 2 lit and a
// value of 2, not 7.
void RateUsPopup::OnRateUsStarClicked(int starId) {
    Log::Info("Star Id : " + std::to_string(starId));
    _rateValue = 0;
    for (RateUsStarBehaviour* star : _rateUsStars) {
        const bool lit = star->StarId <= starId;
        star->SetLit(lit);
        _rateValue += lit ? 1 : 0;
    }
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (_rateButton) _rateButton->Interactable = true;
}

void RateUsPopup::OnRateButtonClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
    // Four or five stars go to the store page; fewer leave the player unrated, to be asked again.
    if (_rateValue > 3) {
        Application::OpenURL(AppLinks::Current().StorePageLink());
        _user.SetIsRateUsSubmitted(true);
    }
}

void RateUsPopup::OnLaterButtonClicked() {
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
