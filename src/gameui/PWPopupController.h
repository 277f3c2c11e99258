#pragma once
// The game's popup manager: popups are registered and shown by their type (`Register<P>`,
// `Show<P>`); the named show operations are one-line wrappers. Showing a kind whose template is
// not registered logs an error and opens nothing.

#include <string>

#include "gameui/PopupController.h"

class PWPopupController : public PopupController {
public:
    /// Writes the end popup's `IsEpisodeCompleted` into a new instance; set with its template.
    Prefab EndGamePopup;
    std::function<void(Popup&, bool)> WriteEndGameValue;

    void ShowEndGamePopup(bool isEpisodeCompleted, Action onComplete);
    void ShowSettingsPopup(Action onComplete);
    void ShowMenuSettingsPopup(Action onComplete);

    /// Registers the popup kinds of this layer (rating, settings); every other kind registers
    /// itself where its screens are built.
    void RegisterBuiltInTemplates();
};
