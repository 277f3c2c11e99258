#include "shell/MenuSceneController.h"

#include "core/ControllerManager.h"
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
    if (auto* registry = ControllerManager::Instance) {
        _userController = registry->UserController;
        _popupController = registry->PopupController;
    }
    IsGameStarted = true;
}

void MenuSceneController::Start() {
    if (WorkshopPageUI) WorkshopPageUI->Init(this);
    if (CardPageUI) CardPageUI->Init(this);
    if (EventsPageUI) EventsPageUI->Init(this);
}

void MenuSceneController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuSceneController::Update() {
    // Development keys: a pile of crowns, and a fresh menu.
    if (Input::GetKeyDown(Key::C) && _userController) {
        _userController->SetCrown(_userController->GetCurrentUser().Crown + BigAmount(300000000));
    }
    if (Input::GetKeyDown(Key::R)) {
        if (auto* loader =
                ControllerManager::Instance ? ControllerManager::Instance->SceneLoadingController : nullptr)
            loader->OpenScene(SceneNames::Menu, SceneTransition::Black);
    }
}
