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
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"

void GameplayUI::Build() {
    GameObject* root = GetGameObject();
    root->AddComponent<Canvas>()->SortOrder = 10;
    root->AddComponent<RectTransform>()->SetStretch();
    RectTransform* safe = UiFactory::CreateStretch("SafeArea", &root->GetTransform());
    safe->GetGameObject()->AddComponent<SafeArea>();

    Image* bar = UiFactory::CreateImage("TopBar", &safe->GetTransform(), UiPalette::PanelInset.WithAlpha(0.85f));
    bar->GetRectTransform()->SetHorizontalStretch(1.0f, 150, -75);
    LevelText = UiFactory::CreateLabel("LevelText", &bar->GetTransform(), "", 64, UiPalette::TextWhite,
                                       TextAlignH::Center, true);
    LevelText->GetRectTransform()->SetFixed(RectTransform::Center, {600, 120});
    Button* settings =
        UiFactory::CreateIconButton("SettingsButton", &bar->GetTransform(), IconKind::Cog, ButtonStyle::Grey, 110);
    UiFactory::RectOf(settings)->SetFixed(RectTransform::Right, {110, 110}, {-30, 0});
    settings->OnClick.Subscribe([this] { OnSettingsButtonClicked(); }).Release();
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
