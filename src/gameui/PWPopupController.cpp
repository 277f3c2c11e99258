/*
 * Names the common show calls and registers the templates they need; RegisterBuiltInTemplates must
 * run before the first show, because the lookup is by popup type.
 */
#include "gameui/PWPopupController.h"

#include "gameui/MenuSettingsPopup.h"
#include "gameui/Popup.h"
#include "gameui/RateUsPopup.h"
#include "gameui/SettingsPopup.h"

void PWPopupController::ShowSettingsPopup(Action onComplete) {
    Show<SettingsPopup>(std::move(onComplete));
}

void PWPopupController::ShowMenuSettingsPopup(Action onComplete) {
    Show<MenuSettingsPopup>(std::move(onComplete));
}

void PWPopupController::RegisterBuiltInTemplates() {
    Register<RateUsPopup>(RateUsPopup::Template());
    Register<SettingsPopup>(SettingsPopup::Template());
    // Templates are found by exact type, so the SettingsPopup entry would not serve this subclass.
    Register<MenuSettingsPopup>(MenuSettingsPopup::Template());
}
