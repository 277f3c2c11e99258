#include "shell/MenuSceneController.h"

#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/BigAmount.h"
#include "economy/UserController.h"
#include "gameui/SettingsPopup.h"
#include "platform/input/Input.h"
#include "shell/CardPageUI.h"
#include "shell/EventsPageUI.h"
#include "shell/WorkshopPageUI.h"

void MenuSceneController::Awake() {
    Instance = this;
    _userController = _context.UserController;
    IsGameStarted = true;
    // Every page writes its texts when it is built, so a new language takes a fresh menu.
    _languageChanged = SettingsPopup::LanguageChanged.Subscribe([this] {
        if (_context.SceneLoadingController)
            _context.SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
    });
}

void MenuSceneController::Start() {
    if (GrantDeveloperCurrencyOnStart) {
        // The flag is static and outlives the scene, so it is cleared here or every reopened menu
        // would grant again. The grant comes before the pages' Init calls, which therefore run
        // with the raised balances.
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
    _languageChanged.Reset();
}

void MenuSceneController::Update() {
    // Development keys: a pile of crowns and gems, and a fresh menu.
    if (Input::GetKeyDown(Key::C)) GrantDeveloperCurrency(false);
    if (Input::GetKeyDown(Key::R)) {
        _context.SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
    }
}
