#include "shell/CloudChoiceOpener.h"

#include "core/SceneNames.h"
#include "gameui/PWPopupController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Time.h"
#include "services/CloudSaveController.h"
#include "shell/CloudChoicePopup.h"

void CloudChoiceOpener::Awake() {
    _found = _cloud.NewerSaveFound.Subscribe([this] { _waiting = true; });
}

void CloudChoiceOpener::Update() {
    if (!_waiting) return;
    if (!_cloud.NewerSaveElsewhere()) {
        _waiting = false;
        return;
    }
    // Never over a battle or the start-up, and only once the menu has opened what it opens at once.
    Scene* scene = SceneManager::ActiveScene();
    if (!scene || scene->Name() == SceneNames::Gameplay || scene->Name() == SceneNames::Starter) return;
    if (Time::TimeSinceLevelLoad() < SETTLE_SECONDS || _popups.IsPopupActive()) return;
    _waiting = false;
    _popups.Show<CloudChoicePopup>(nullptr);
}
