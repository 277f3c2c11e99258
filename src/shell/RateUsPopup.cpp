/*
 * Shows a five-star question with RATE and LATER buttons. Init stores the completion callback and
 * builds the widgets; a star tap then lights the row up to that star and enables RATE. Either
 * button, like the frame's close button, ends in CloseActivePopup with the stored callback.
 */
#include "shell/RateUsPopup.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/ControllerManager.h"
#include "shell/PWPopupController.h"
#include "shell/PopupLayout.h"
#include "shell/ShellTheme.h"

namespace {
// Null when there is no registry, in which case the closing handlers do nothing.
PopupController* Popups() {
    return ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
}
constexpr Color kStarOff = Color::Rgb8(70, 80, 112);
}  // namespace

Prefab RateUsPopup::Template() {
    // The factory adds just the component; the visible content appears when Init runs.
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
    // The close button shares the LATER handler, so both leave the same way.
    close->OnClick.Subscribe([this] { OnLaterButtonClicked(); }).Release();
    auto* ask = ShellTheme::Label(panel, "Question", "Tap a star to rate the game", 48, ShellTheme::TextDim);
    ShellTheme::Place(ask, RectTransform::Top, {800, 80}, {0, -160});

    for (int id = 1; id <= 5; ++id) {
        auto* star = ShellTheme::Icon(panel, "Star" + std::to_string(id), IconKind::Star, kStarOff, {130, 130});
        // Centres the row on the third star: ids 1, 3 and 5 land at x = -300, 0 and 300.
        ShellTheme::Place(star, RectTransform::Center, {130, 130}, {(id - 3) * 150.0f, 40});
        auto* image = star->GetComponent<Image>();
        // The star image is what receives the tap for the button added to it below.
        image->RaycastTarget = true;
        star->AddComponent<Button>()->OnClick.Subscribe([this, id] { OnRateUsStarClicked(id); }).Release();
        // Stored in id order, so index i holds star i + 1, which the click handler relies on.
        _rateUsStars.push_back(image);
    }

    auto* rate = ShellTheme::TextButton(panel, "RateButton", "RATE", ShellTheme::Green, {340, 140});
    ShellTheme::Place(rate, RectTransform::Bottom, {340, 140}, {190, 70});
    _rateButton = rate->GetComponent<Button>();
    // Stays disabled until a star is tapped, so RATE cannot be pressed without a choice.
    _rateButton->Interactable = false;
    _rateButton->OnClick.Subscribe([this] { OnRateButtonClicked(); }).Release();
    auto* later = ShellTheme::TextButton(panel, "LaterButton", "LATER", ShellTheme::PanelLight, {340, 140});
    ShellTheme::Place(later, RectTransform::Bottom, {340, 140}, {-190, 70});
    later->GetComponent<Button>()->OnClick.Subscribe([this] { OnLaterButtonClicked(); }).Release();
}

// Recounts from zero on each tap, so a lower choice replaces a higher one: star 4 lights indexes 0
// to 3 and gives 4, then star 2 brings it down to 2.
void RateUsPopup::OnRateUsStarClicked(int starId) {
    Log::Info("Star Id : " + std::to_string(starId));
    _rateValue = 0;
    for (int i = 0; i < static_cast<int>(_rateUsStars.size()); ++i) {
        const bool lit = i + 1 <= starId;
        _rateUsStars[static_cast<size_t>(i)]->SetColor(lit ? ShellTheme::Gold : kStarOff);
        _rateValue += lit ? 1 : 0;
    }
    if (_rateButton) _rateButton->Interactable = true;
}

void RateUsPopup::OnRateButtonClicked() {
    // What a rating of four or five stars leads to (the store page) comes with the store links.
    if (auto* popups = Popups()) popups->CloseActivePopup(true, _callback);
}

void RateUsPopup::OnLaterButtonClicked() {
    if (auto* popups = Popups()) popups->CloseActivePopup(true, _callback);
}
