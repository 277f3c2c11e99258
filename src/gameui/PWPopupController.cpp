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

void PWPopupController::RegisterBuiltInTemplates(SettingsController& settings, UserController& user,
                                                 Optional<PurchaseRestorer> restorer) {
    Register<RateUsPopup>(RateUsPopup::Template(user));
    Register<SettingsPopup>(SettingsPopup::Template(settings, restorer));
    Register<MenuSettingsPopup>(MenuSettingsPopup::Template(settings, restorer));
}
