#pragma once
// The episode picker: browse every episode with the arrows (past the highest one too), see
// whether it is unlocked and its best level, and make an unlocked one the next to play.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class Button;
class EconomyController;
class GameObject;
class GameResources;
class UserController;
class Image;
class Text;

class EpisodePopup : public Popup {
public:
    /// `user`: the profile whose episode it changes; `resources`: the episodes' pictures.
    EpisodePopup(UserController& user, const GameResources& resources) : _user(user), _resources(resources) {}
    static Prefab Template(UserController& user, const GameResources& resources);

    Image* EpisodeImage = nullptr;
    Button* RightButton = nullptr;
    Button* LeftButton = nullptr;
    Button* SelectButton = nullptr;
    GameObject* LockParent = nullptr;
    Text* EpisodeTitleText = nullptr;
    Text* HighestLevelText = nullptr;
    Text* CrownMultiplierText = nullptr;

    void Init(Action onComplete) override;
    /// The popup manager's typed entry: the economy that prices the crown multiplier.
    void Init(Action onComplete, EconomyController* economy);
    void OnDirectionButtonClicked(int direction);
    /// Makes the browsed episode the current one and closes; a locked episode is refused.
    void OnSelectButtonClicked();
    void OnCloseButtonClicked();
    int Cursor() const { return _cursor; }

private:
    void Build();
    void UpdateUI();
    UserController* Profile() const { return &_user; }
    UserController& _user;
    const GameResources& _resources;
    EconomyController* _economy = nullptr;
    int _cursor = 1;
};
