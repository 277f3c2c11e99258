#include "shell/CardHelpPopup.h"

#include <string>

#include "core/ControllerManager.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

Prefab CardHelpPopup::Template() {
    return {"CardHelpPopup", [](Transform* parent) {
                auto* object = GameObject::Create("CardHelpPopup", parent);
                object->AddComponent<CardHelpPopup>();
                return object;
            }};
}

void CardHelpPopup::Init(Action onComplete) {
    WriteCrashLog("CardHelpPopup Opened");
    _callback = std::move(onComplete);
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "CARDS", {920, 980}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnClaimButtonClicked(); }).Release();
    Image* icon = UiFactory::CreateIcon("Icon", inside, IconKind::Star, 200);
    icon->GetRectTransform()->SetFixed(RectTransform::Top, {200, 200}, {0, -190});
    icon->SetColor(UiPalette::Gold);
    Text* about = UiFactory::CreateLabel(
        "Description", inside,
        "Draw cards with gems and put them into your card slots. Every card in a slot makes your army "
        "stronger, and more copies give it more stars.",
        44, UiPalette::TextWhite);
    about->GetRectTransform()->SetHorizontalStretch(1.0f, 280, -410, 60, 60);
    Text* reward = UiFactory::CreateLabel("Reward", inside, "<sprite=0> " + std::to_string(GEM_REWARD), 72,
                                          UiPalette::GoldLight, TextAlignH::Center, true);
    reward->SpriteIcon = IconKind::Gem;
    reward->GetRectTransform()->SetFixed(RectTransform::Bottom, {600, 100}, {0, 230});
    Button* claim = UiFactory::CreateButton("ClaimButton", inside, "CLAIM", ButtonStyle::Green, {420, 140});
    UiFactory::RectOf(claim)->SetFixed(RectTransform::Bottom, {420, 140}, {0, 60});
    claim->OnClick.Subscribe([this] { OnClaimButtonClicked(); }).Release();
}

void CardHelpPopup::OnClaimButtonClicked() {
    auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
    if (popups) popups->CloseActivePopup(true, _callback);
}

void CardHelpPopup::OnHide() {
    if (_granted) return;
    _granted = true;
    auto* user = ControllerManager::Instance ? ControllerManager::Instance->UserController : nullptr;
    if (user) user->SetGem(user->GetGem() + GEM_REWARD);
}
