#pragma once
// Loads the level object for the run's game type, and announces when a level has started, has
// been cleared, and when the last level of the episode or event has fallen.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class CameraController;
class GameController;
class GameObject;
class GameplayUI;
class SpawnController;
class WorldController;

class LevelController : public Component {
public:
    static inline Event<> LevelLoaded;
    static inline Event<> LevelCompleted;
    static inline Event<> EpisodeCompleted;

    void Setup(WorldController* world, GameController* game, CameraController* camera, SpawnController* spawn,
               GameplayUI* ui) {
        _worldController = world;
        _gameController = game;
        _cameraController = camera;
        _spawnController = spawn;
        _gameplayUI = ui;
    }
    /// Creates the level object for the current game type.
    void LoadLevel();
    bool IsLevelLoaded() const { return _isLevelLoaded; }
    GameObject* CurrentLevel() const;

private:
    WorldController* _worldController = nullptr;
    GameController* _gameController = nullptr;
    CameraController* _cameraController = nullptr;
    SpawnController* _spawnController = nullptr;
    GameplayUI* _gameplayUI = nullptr;
    Ref<GameObject> _level;
    bool _isLevelLoaded = false;
};
