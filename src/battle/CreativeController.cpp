#include "battle/CreativeController.h"

#include "battle/CreativeUnitSelectPopup.h"
#include "battle/CreativeUnitsSelectPopup.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

void CreativeController::Awake() {
    if (!Instance) Instance = this;
}

void CreativeController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

CreativeController* CreativeController::Install(GameObject& registry, PWPopupController& popups,
                                                const GameResources& resources,
                                                SceneLoadingController& sceneLoading,
                                                const CreativeSettings& settings) {
    auto* controller = registry.AddComponent<CreativeController>();
    controller->Settings = settings;
    popups.Register<CreativeUnitSelectPopup>(
        CreativeUnitSelectPopup::Template(popups, resources, sceneLoading));
    popups.Register<CreativeUnitsSelectPopup>(
        CreativeUnitsSelectPopup::Template(popups, resources, sceneLoading));
    Log::Info(std::string("Capture mode ") + (settings.IsEnabled ? "on" : "off"));
    return controller;
}
