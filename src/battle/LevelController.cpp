#include "battle/LevelController.h"

#include "battle/Level.h"
#include "platform/core/GameObject.h"

void LevelController::LoadLevel() {
    auto* object = GameObject::Create("Level");
    object->AddComponent<Level>();
    _level = object;
    _isLevelLoaded = true;
}

GameObject* LevelController::CurrentLevel() const { return _level.Get(); }
