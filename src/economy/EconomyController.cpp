/*
 * Connects the economy formulas to their sources and refolds the modifiers when the sources
 * change; Init does not refold, because the fold reads nothing from the run.
 */
#include "economy/EconomyController.h"

Event<float> EconomyController::GameSpeedChanged;

void EconomyController::SetCollaborators(GameResources* resources, UserController* userController,
                                         ConfigController* config) {
    SetSources(resources, userController, config);
    UpdateMultipliers();
}

void EconomyController::Init(const RunEconomySource* world, GameType gameType,
                             std::function<int()> dungeonEnemyIndex) {
    _world = world;
    _gameType = gameType;
    _dungeonEnemyIndex =
        gameType == GameType::EventDungeon ? std::move(dungeonEnemyIndex) : std::function<int()>{};
}

void EconomyController::SetGameSpeed(float gameSpeed) {
    // Stored before the event is raised, so a handler that reads GameSpeed sees the new value.
    GameSpeed = gameSpeed;
    GameSpeedChanged.Raise(gameSpeed);
}

void EconomyController::UpdateMultipliers() {
    FoldModifiers();
}
