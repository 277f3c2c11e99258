#pragma once
// Fits the battle camera to the field.

#include "platform/core/Component.h"

class GameController;

class CameraController : public Component {
public:
    void Init(GameController* gameController) { _gameController = gameController; }

private:
    GameController* _gameController = nullptr;
};
