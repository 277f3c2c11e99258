#pragma once
// The scene's economy: wires the formulas (`EconomyRules`) to the registry's catalogue, profile
// and tuning values and to the run, folds the permanent modifiers, and holds the game speed.

#include <functional>

#include "economy/EconomyRules.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class EconomyController : public Component, public EconomyRules {
public:
    /// Raised by SetGameSpeed with the new speed.
    static Event<float> GameSpeedChanged;

    /// Battle speed factor; 1 in every new scene.
    float GameSpeed = 1.0f;

    /// Takes the registry's catalogue, profile owner and tuning values, then computes the modifiers once.
    /// The scene's controller set-up calls this right after creating the controller.
    void SetCollaborators(GameResources* resources, UserController* userController, ConfigController* config);
    /// Gameplay scene only: the run's world (must live as long as this controller, both belong to the
    /// scene), the run's type, and for dungeon runs the spawner's count of started waves.
    void Init(const RunEconomySource* world, GameType gameType, std::function<int()> dungeonEnemyIndex = {});

    /// Stores the speed and raises GameSpeedChanged.
    void SetGameSpeed(float gameSpeed);

    /// Folds the profile's cards, potions and workshop levels into the modifier fields.
    void UpdateMultipliers();
};
