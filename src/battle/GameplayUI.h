#pragma once
// The battle HUD: the level label and the settings button (which pauses the run while its popup
// is open). Gold, upgrades and the army panel join it as the battle grows.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class GameController;
class Text;

class GameplayUI : public Component {
public:
    Text* LevelText = nullptr;

    void Init(GameController* gameController) { _gameController = gameController; }
    /// Builds the HUD canvas under this object.
    void Build();
    void OnSettingsButtonClicked();

private:
    GameController* _gameController = nullptr;
};
