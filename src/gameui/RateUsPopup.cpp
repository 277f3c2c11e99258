#include "gameui/RateUsPopup.h"

#include "core/ControllerManager.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
PopupController* Popups() {
    return ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
}
constexpr Color kStarOff = Color::Rgb8(70, 80, 112);
}  // namespace

Prefab RateUsPopup::Template() {
    return {"RateUsPopup", [](Transform* parent) {
                auto* object = GameObject::Create("RateUsPopup", parent);
                object->AddComponent<RateUsPopup>();
                return object;
            }};
}

void RateUsPopup::Init(Action onComplete) {
    WriteCrashLog("RateUsPopup Opened");
    CloseOnClickDark = true;
    _callback = std::move(onComplete);
    Build();
}

void RateUsPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "ENJOYING VELMORA?", {900, 820}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnLaterButtonClicked(); }).Release();
    Text* ask =
        UiFactory::CreateLabel("Question", inside, "Tap a star to rate the game", 48, UiPalette::TextMuted);
    ask->GetRectTransform()->SetFixed(RectTransform::Top, {800, 80}, {0, -160});

    for (int id = 1; id <= 5; ++id) {
        Image* star = UiFactory::CreateIcon("Star" + std::to_string(id), inside, IconKind::Star, 130);
        star->GetRectTransform()->SetFixed(RectTransform::Center, {130, 130}, {(id - 3) * 150.0f, 40});
        star->SetColor(kStarOff);
        star->RaycastTarget = true;
        star->GetGameObject()
            ->AddComponent<Button>()
            ->OnClick.Subscribe([this, id] { OnRateUsStarClicked(id); })
            .Release();
        _rateUsStars.push_back(star);
    }

    _rateButton = UiFactory::CreateButton("RateButton", inside, "RATE", ButtonStyle::Green, {340, 140});
    UiFactory::RectOf(_rateButton)->SetFixed(RectTransform::Bottom, {340, 140}, {190, 70});
    _rateButton->Interactable = false;
    _rateButton->OnClick.Subscribe([this] { OnRateButtonClicked(); }).Release();
    Button* later = UiFactory::CreateButton("LaterButton", inside, "LATER", ButtonStyle::Grey, {340, 140});
    UiFactory::RectOf(later)->SetFixed(RectTransform::Bottom, {340, 140}, {-190, 70});
    later->OnClick.Subscribe([this] { OnLaterButtonClicked(); }).Release();
}

void RateUsPopup::OnRateUsStarClicked(int starId) {
    Log::Info("Star Id : " + std::to_string(starId));
    _rateValue = 0;
    for (int i = 0; i < static_cast<int>(_rateUsStars.size()); ++i) {
        const bool lit = i + 1 <= starId;
        _rateUsStars[static_cast<size_t>(i)]->SetColor(lit ? UiPalette::Gold : kStarOff);
        _rateValue += lit ? 1 : 0;
    }
    if (_rateButton) _rateButton->Interactable = true;
}

void RateUsPopup::OnRateButtonClicked() {
    // What four or five stars lead to (the store page) comes with the store links.
    if (auto* popups = Popups()) popups->CloseActivePopup(true, _callback);
}

void RateUsPopup::OnLaterButtonClicked() {
    if (auto* popups = Popups()) popups->CloseActivePopup(true, _callback);
}
