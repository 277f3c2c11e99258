#pragma once
// The game's popup manager: popups are registered and shown by their type (`Register<P>`,
// `Show<P>`); the named show operations are one-line wrappers. Showing a kind whose template is
// not registered logs an error and opens nothing. Kinds of the layers above (the end popup, the
// menu's popups) are shown with `Show<P>` by their screens.

#include <string>

#include "gameui/Popup.h"
#include "gameui/PopupController.h"
#include "platform/core/Optional.h"

class PurchaseRestorer;
class SettingsController;
class UserController;

// "PW" is the game's prefix for its own popup manager, kept as the name every screen knows it by.
class PWPopupController : public PopupController {
public:
    using PopupController::PopupController;

    void ShowSettingsPopup(Action onComplete);
    void ShowMenuSettingsPopup(Action onComplete);
    // The battle's kinds, which this layer cannot name: the battle passes its popup type
    // (`ShowUnitPopup<UnitPopup>(id, done)`).
    /// The new-unit offer, whose cards are called balls.
    template <class P>
    void ShowUnlockBallPopup(Action onComplete) {
        Show<P>(std::move(onComplete));
    }
    template <class P>
    void ShowUnitPopup(int unitId, Action onComplete) {
        Show<P>(std::move(onComplete), unitId);
    }

    /// Registers the popup kinds of this layer (rating, settings) with what they use; every other
    /// kind registers itself where its screens are built.
    void RegisterBuiltInTemplates(SettingsController& settings, UserController& user,
                                  Optional<PurchaseRestorer> restorer);
};
