#include "shell/WorkshopHelpPopup.h"

#include "core/ControllerManager.h"
#include "economy/BigAmount.h"
#include "economy/ConfigController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

Prefab WorkshopHelpPopup::Template() {
    return {"WorkshopHelpPopup", [](Transform* parent) {
                auto* object = GameObject::Create("WorkshopHelpPopup", parent);
                object->AddComponent<WorkshopHelpPopup>();
                return object;
            }};
}

void WorkshopHelpPopup::Init(Action onComplete) {
    WriteCrashLog("WorkshopHelpPopup Opened");
    _callback = std::move(onComplete);
    auto* registry = ControllerManager::Instance;
    if (registry && registry->ConfigController)
        _reward = static_cast<std::int32_t>(
            registry->ConfigController->GetDefaultReal(ConfigController::WS_INITIAL_REWARD_KEY));

    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "WORKSHOP", {920, 980}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnClaimButtonClicked(); }).Release();
    Image* icon = UiFactory::CreateIcon("Icon", inside, IconKind::Crown, 200);
    icon->GetRectTransform()->SetFixed(RectTransform::Top, {200, 200}, {0, -190});
    Text* about = UiFactory::CreateLabel(
        "Description", inside,
        "Spend crowns on upgrades that last. Every level makes all your future runs stronger. Unlock new "
        "groups of upgrades as your crowns grow.",
        44, UiPalette::TextWhite);
    about->GetRectTransform()->SetHorizontalStretch(1.0f, 280, -410, 60, 60);
    RewardText = UiFactory::CreateLabel("Reward", inside, "<sprite=0> " + std::to_string(_reward), 72,
                                        UiPalette::GoldLight, TextAlignH::Center, true);
    RewardText->SpriteIcon = IconKind::Crown;
    RewardText->GetRectTransform()->SetFixed(RectTransform::Bottom, {600, 100}, {0, 230});
    Button* claim = UiFactory::CreateButton("ClaimButton", inside, "CLAIM", ButtonStyle::Green, {420, 140});
    UiFactory::RectOf(claim)->SetFixed(RectTransform::Bottom, {420, 140}, {0, 60});
    claim->OnClick.Subscribe([this] { OnClaimButtonClicked(); }).Release();
}

void WorkshopHelpPopup::OnClaimButtonClicked() {
    auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
    if (popups) popups->CloseActivePopup(true, _callback);
}

void WorkshopHelpPopup::OnHide() {
    if (_granted) return;
    _granted = true;
    auto* user = ControllerManager::Instance ? ControllerManager::Instance->UserController : nullptr;
    if (user) user->SetCrown(user->GetCrown() + BigAmount(_reward));
}
