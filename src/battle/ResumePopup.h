#pragma once
// Offered by the menu when the app was left during a default run: resume re-enters the stored
// run; close discards it, so the next run starts at level 1.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class PWPopupController;
class SceneLoadingController;
class Text;
class UserController;

class ResumePopup : public Popup {
public:
    ResumePopup(UserController& user, SceneLoadingController& sceneLoading, PWPopupController& popups)
        : _user(user), _sceneLoading(sceneLoading), _popups(popups) {}

    /// The popup over the menu, with the profile, the scene loader and the popup manager it uses.
    static Prefab Template(UserController& user, SceneLoadingController& sceneLoading,
                           PWPopupController& popups);

    Text* LevelText = nullptr;

    void Init(Action onComplete) override;
    void OnResumeButtonClicked();
    void OnCloseButtonClicked();

private:
    void Build();
    UserController& _user;
    SceneLoadingController& _sceneLoading;
    PWPopupController& _popups;
    bool _isDone = false;
};
