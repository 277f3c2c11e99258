#include "shell/MenuSceneController.h"

#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/BigAmount.h"
#include "economy/UserController.h"
#include "platform/input/Input.h"
#include "shell/CardPageUI.h"
#include "shell/EventsPageUI.h"
#include "shell/WorkshopPageUI.h"

void MenuSceneController::Awake() {
    Instance = this;
    _userController = _context.UserController;
    IsGameStarted = true;
}

void MenuSceneController::Start() {
    if (GrantDeveloperCurrencyOnStart) {
        GrantDeveloperCurrencyOnStart = false;
        GrantDeveloperCurrency(true);
    }
    if (WorkshopPageUI) WorkshopPageUI->Init(this);
    if (CardPageUI) CardPageUI->Init(this);
    if (EventsPageUI) EventsPageUI->Init(this);
}

void MenuSceneController::GrantDeveloperCurrency(bool withPotions) {
    if (!_userController) return;
    _userController->SetCrown(_userController->GetCurrentUser().Crown + BigAmount(DEVELOPER_CROWNS));
    _userController->SetGem(_userController->GetGem() + DEVELOPER_GEMS);
    if (withPotions) _userController->SetPotion(_userController->GetPotion() + BigAmount(DEVELOPER_POTIONS));
}

void MenuSceneController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuSceneController::Update() {
    // Development keys: a pile of crowns and gems, and a fresh menu.
    if (Input::GetKeyDown(Key::C)) GrantDeveloperCurrency(false);
    if (Input::GetKeyDown(Key::R)) {
        _context.SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
    }
}
