#pragma once
// The game's popup manager: one template and one show operation per popup kind. A kind's
// template is registered by the screen code that builds it; showing a kind whose template is
// not registered logs an error and opens nothing.

#include <string>

#include "gameui/PopupController.h"

class PWPopupController : public PopupController {
public:
    Prefab UnlockBallPopup;
    Prefab EndGamePopup;
    Prefab ResumePopup;
    Prefab UnitPopup;
    Prefab WorkshopInformationPopup;
    Prefab SettingsPopup;
    Prefab NewCardPopup;
    Prefab EpisodePopup;
    Prefab CardInfoPopup;
    Prefab OfferPopup;
    Prefab WorkshopHelpPopup;
    Prefab CardHelpPopup;
    Prefab DailyTaskPopup;
    Prefab MenuSettingsPopup;
    Prefab EventJoinPopup;
    Prefab CreativeUnitSelectPopup;
    Prefab CreativeUnitsSelectPopup;

    /// Writes the end popup's `IsEpisodeCompleted` into a new instance; set with its template.
    std::function<void(Popup&, bool)> WriteEndGameValue;

    void ShowPopup(const Prefab& popup, Action onComplete);
    void ShowEndGamePopup(bool isEpisodeCompleted, Action onComplete);
    void ShowUnlockBallPopup(Action onComplete) { ShowPopup(UnlockBallPopup, std::move(onComplete)); }
    void ShowOfferPopup(Action onComplete) { ShowPopup(OfferPopup, std::move(onComplete)); }

    /// Registers the popup kinds this build has (rating, settings) on the manager.
    void RegisterBuiltInTemplates();
};
