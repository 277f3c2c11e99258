#pragma once
// The battle page's episode button: the current episode's title, picture, best level and crown
// multiplier; a tap opens the episode picker, and the button refreshes when it closes.

#include "platform/core/Component.h"

class Button;
class EconomyController;
class GameResources;
class Image;
class PopupController;
class Text;
class UserController;

class EpisodeButtonUI : public Component {
public:
    /// `user`: the profile's current episode; `resources`: its picture; `popups`: opens the picker.
    EpisodeButtonUI(const UserController& user, const GameResources& resources, PopupController& popups)
        : _user(user), _resources(resources), _popups(popups) {}

    Text* EpisodeTitleText = nullptr;
    Text* HighestLevelText = nullptr;
    Text* CrownMultiplierText = nullptr;
    Image* EpisodeImage = nullptr;
    ::Button* OpenButton = nullptr;
    /// The menu's economy, for the crown multiplier; set by the page that holds the button.
    EconomyController* Economy = nullptr;

    /// Builds the button's layout under this object.
    void Build();
    void Init();
    void UpdateUI();
    void OnButtonClicked();

private:
    const UserController& _user;
    const GameResources& _resources;
    PopupController& _popups;
};
