#include "battle/GameplayUI.h"

#include "battle/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "shell/ControllerManager.h"
#include "shell/PWPopupController.h"
#include "shell/ShellTheme.h"

void GameplayUI::Build() {
    GameObject* root = GetGameObject();
    root->AddComponent<Canvas>()->SortOrder = 10;
    root->AddComponent<RectTransform>()->SetStretch();
    auto* safe = GameObject::Create("SafeArea", &root->GetTransform());
    safe->AddComponent<RectTransform>()->SetStretch();
    safe->AddComponent<SafeArea>();

    auto* bar = ShellTheme::Panel(safe, "TopBar", ShellTheme::PanelDark.WithAlpha(0.85f), 0.0f);
    bar->GetComponent<RectTransform>()->SetHorizontalStretch(1.0f, 150, -75);
    auto* level = ShellTheme::Label(bar, "LevelText", "", 64, ShellTheme::TextLight, true);
    ShellTheme::Place(level, RectTransform::Center, {600, 120}, {0, 0});
    LevelText = level->GetComponent<Text>();
    auto* settings = ShellTheme::IconButton(bar, "SettingsButton", IconKind::Cog, ShellTheme::PanelLight, 110);
    ShellTheme::Place(settings, RectTransform::Right, {110, 110}, {-30, 0});
    settings->GetComponent<Button>()->OnClick.Subscribe([this] { OnSettingsButtonClicked(); }).Release();
}

void GameplayUI::OnSettingsButtonClicked() {
    auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
    if (!popups || !_gameController) return;
    GameController* game = _gameController;
    game->PauseGame(true);
    Ref<GameController> alive(game);
    popups->ShowPopup(popups->SettingsPopup, [alive] {
        if (alive) alive->PauseGame(false);
    });
}
