#pragma once
// The game's popup manager: popups are registered and shown by their type (`Register<P>`,
// `Show<P>`); the named show operations are one-line wrappers. Showing a kind whose template is
// not registered logs an error and opens nothing. Kinds of the layers above (the end popup, the
// menu's popups) are shown with `Show<P>` by their screens.

#include <string>

#include "gameui/Popup.h"
#include "gameui/PopupController.h"

class UnitPopup;
class UnlockUnitPopup;

// "PW" is the game's prefix for its own popup manager, kept as the name every screen knows it by.
class PWPopupController : public PopupController {
public:
    void ShowSettingsPopup(Action onComplete);
    void ShowMenuSettingsPopup(Action onComplete);
    // The battle's kinds: these wrappers are compiled where the kind is complete (the battle).
    /// The new-unit offer, whose cards are called balls.
    template <class P = UnlockUnitPopup>
    void ShowUnlockBallPopup(Action onComplete) {
        Show<P>(std::move(onComplete));
    }
    template <class P = UnitPopup>
    void ShowUnitPopup(int unitId, Action onComplete) {
        Show<P>(std::move(onComplete), unitId);
    }

    /// Registers the popup kinds of this layer (rating, settings); every other kind registers
    /// itself where its screens are built.
    void RegisterBuiltInTemplates();
};
