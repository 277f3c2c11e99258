#include "battle/SpawnController.h"

#include "shell/ControllerManager.h"
#include "shell/PWPopupController.h"
#include "shell/SettingsPopup.h"

void SpawnController::Awake() {
    _endRound = SettingsPopup::EndRoundButtonClicked.Subscribe([this] { EndRoundButtonClicked(); });
}

void SpawnController::OnDestroy() { _endRound.Reset(); }

void SpawnController::EndRoundButtonClicked() {
    if (auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr)
        popups->CloseActivePopup(true, nullptr);
    OnEndRoundButtonClicked.Raise();
}
