#pragma once
// Spawns and arranges the army and the enemies, and tells the run when the army is wiped out.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class EconomyController;
class GameController;
class LevelController;
class WorldController;

class SpawnController : public Component {
public:
    static inline Event<> RunFailed;
    static inline Event<> OnEndRoundButtonClicked;

    void Setup(GameController* game, WorldController* world, LevelController* level, EconomyController* economy) {
        _gameController = game;
        _worldController = world;
        _levelController = level;
        _economyController = economy;
    }
    /// The settings popup's end-round button: relays the request to the run.
    void EndRoundButtonClicked();

    void Awake() override;
    void OnDestroy() override;

private:
    GameController* _gameController = nullptr;
    WorldController* _worldController = nullptr;
    LevelController* _levelController = nullptr;
    EconomyController* _economyController = nullptr;
    Subscription _endRound;
};
