#include "shell/MenuTopBar.h"

#include "economy/Methods.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/ControllerManager.h"
#include "shell/PWPopupController.h"
#include "shell/ShellTheme.h"

void MenuTopBar::Awake() {
    _crowns = UserController::CrownChanged.Subscribe([this] { Refresh(); });
    _gems = UserController::GemChanged.Subscribe([this] { Refresh(); });
}

void MenuTopBar::OnDestroy() {
    _crowns.Reset();
    _gems.Reset();
}

void MenuTopBar::Build() {
    GameObject* bar = GetGameObject();
    auto pill = [&](const char* name, IconKind icon, float x) {
        auto* panel = ShellTheme::Panel(bar, name, ShellTheme::PanelDark, 40.0f);
        ShellTheme::Place(panel, RectTransform::Left, {330, 96}, {x, 0});
        auto* label = ShellTheme::Label(panel, "Amount", "", 50, ShellTheme::TextLight, true);
        label->GetComponent<RectTransform>()->SetStretch(20, 20, 0, 0);
        auto* text = label->GetComponent<Text>();
        text->SpriteIcon = icon;
        return text;
    };
    CrownText = pill("Crowns", IconKind::Crown, 30);
    GemText = pill("Gems", IconKind::Gem, 390);
    auto* settings = ShellTheme::IconButton(bar, "SettingsButton", IconKind::Cog, ShellTheme::PanelLight, 110);
    ShellTheme::Place(settings, RectTransform::Right, {110, 110}, {-30, 0});
    settings->GetComponent<Button>()->OnClick.Subscribe([this] { OnSettingsButtonClicked(); }).Release();
    auto* title = ShellTheme::Label(bar, "PageTitle", "BATTLE", 60, ShellTheme::TextLight, true);
    ShellTheme::Place(title, RectTransform::Bottom, {600, 80}, {0, -90});
    PageTitleText = title->GetComponent<Text>();
}

void MenuTopBar::Refresh() {
    auto* user = ControllerManager::Instance ? ControllerManager::Instance->UserController : nullptr;
    if (!user) return;
    if (CrownText) CrownText->SetText("<sprite=0>" + Methods::Notate(user->GetCrown(), 2));
    if (GemText) GemText->SetText("<sprite=0>" + std::to_string(user->GetCurrentUser().Gem));
}

void MenuTopBar::OnSettingsButtonClicked() {
    auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
    if (popups) popups->ShowPopup(popups->MenuSettingsPopup, nullptr);
}
