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

CreativeController* CreativeController::Install(GameObject& registry, PWPopupController* popups,
                                                const CreativeSettings& settings) {
    auto* controller = registry.AddComponent<CreativeController>();
    controller->Settings = settings;
    if (popups) {
        popups->Register<CreativeUnitSelectPopup>(CreativeUnitSelectPopup::Template());
        popups->Register<CreativeUnitsSelectPopup>(CreativeUnitsSelectPopup::Template());
    }
    Log::Info(std::string("Capture mode ") + (settings.IsEnabled ? "on" : "off"));
    return controller;
}
