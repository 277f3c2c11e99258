#include "gameui/PWPopupController.h"

#include "gameui/Popup.h"
#include "gameui/RateUsPopup.h"
#include "gameui/SettingsPopup.h"

void PWPopupController::ShowPopup(const Prefab& popup, Action onComplete) {
    ShowFromTemplate(popup, nullptr, std::move(onComplete));
}

void PWPopupController::ShowEndGamePopup(bool isEpisodeCompleted, Action onComplete) {
    auto write = WriteEndGameValue;
    ShowFromTemplate(
        EndGamePopup,
        [write, isEpisodeCompleted](Popup& popup) {
            if (write) write(popup, isEpisodeCompleted);
        },
        std::move(onComplete));
}

void PWPopupController::RegisterBuiltInTemplates() {
    RateUsPopup = ::RateUsPopup::Template();
    SettingsPopup = ::SettingsPopup::Template();
    MenuSettingsPopup = ::SettingsPopup::MenuTemplate();
}
