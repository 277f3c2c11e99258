#include "shell/MenuTopBar.h"

#include "core/ControllerManager.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void MenuTopBar::Awake() {
    _crowns = UserController::CrownChanged.Subscribe([this] { Refresh(); });
    _gems = UserController::GemChanged.Subscribe([this] { Refresh(); });
}

void MenuTopBar::OnDestroy() {
    _crowns.Reset();
    _gems.Reset();
}

void MenuTopBar::Build() {
    Transform* bar = &GetTransform();
    auto pill = [&](const char* name, IconKind icon, float x) {
        Image* panel = UiFactory::CreatePanel(name, bar, UiPalette::PanelInset, 40.0f);
        panel->GetRectTransform()->SetFixed(RectTransform::Left, {330, 96}, {x, 0});
        Text* text = UiFactory::CreateLabel("Amount", &panel->GetTransform(), "", 50, UiPalette::TextWhite,
                                            TextAlignH::Center, true);
        text->GetRectTransform()->SetStretch(20, 20, 0, 0);
        text->SpriteIcon = icon;
        return text;
    };
    CrownText = pill("Crowns", IconKind::Crown, 30);
    GemText = pill("Gems", IconKind::Gem, 390);
    Button* settings =
        UiFactory::CreateIconButton("SettingsButton", bar, IconKind::Cog, ButtonStyle::Grey, 110);
    UiFactory::RectOf(settings)->SetFixed(RectTransform::Right, {110, 110}, {-30, 0});
    settings->OnClick.Subscribe([this] { OnSettingsButtonClicked(); }).Release();
    PageTitleText = UiFactory::CreateLabel("PageTitle", bar, "BATTLE", 60, UiPalette::TextWhite,
                                           TextAlignH::Center, true);
    PageTitleText->GetRectTransform()->SetFixed(RectTransform::Bottom, {600, 80}, {0, -90});
}

void MenuTopBar::Refresh() {
    auto* user = ControllerManager::Instance ? ControllerManager::Instance->UserController : nullptr;
    if (!user) return;
    if (CrownText) CrownText->SetText("<sprite=0>" + Methods::Notate(user->GetCrown(), 2));
    if (GemText) GemText->SetText("<sprite=0>" + std::to_string(user->GetCurrentUser().Gem));
}

void MenuTopBar::OnSettingsButtonClicked() {
    auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
    if (popups) popups->ShowMenuSettingsPopup(nullptr);
}
