#pragma once
// A piece of the battle HUD that a layer above the battle adds (the daily-task button): the HUD
// hands it the scene's game controller when the HUD itself is initialised.

class GameController;

class GameplayHudElement {
public:
    virtual ~GameplayHudElement() = default;
    virtual void Init(GameController* gameController) = 0;
};
