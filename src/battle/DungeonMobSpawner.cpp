#include "battle/DungeonMobSpawner.h"

#include <cmath>
#include <numbers>

#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "combat/Character.h"
#include "core/GameState.h"
#include "economy/DungeonEventData.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

void DungeonMobSpawner::Awake() {
    _gameType = GameController::GameType;
    _levelLoaded = LevelController::LevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    _stateChanged = GameController::StateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
}

void DungeonMobSpawner::OnDestroy() {
    _levelLoaded.Reset();
    _stateChanged.Reset();
    // The timer's callback captures this object, so it must not outlive it.
    StopSpawning();
}

void DungeonMobSpawner::OnLevelLoaded() {
    if (_gameType != ::GameType::EventDungeon) return;
    const GameResources* resources = _context->GameResources;
    const UserController* user = _context->UserController;
    Level* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    StopSpawning();
    EnemyIndex = 0;
    IsAllEnemiesSpawned = false;
    _dungeonData = nullptr;
    _enemyCount = 0;
    const int stage = user->GetEventDungeonLevel();
    if (stage < 0 || stage >= static_cast<int>(resources->DungeonEventDatas().size())) {
        // No stage to send: let the level clear rather than wait for ever.
        Log::Error("Dungeon stage " + std::to_string(stage) + " has no data record");
        IsAllEnemiesSpawned = true;
        return;
    }
    _dungeonData = &resources->DungeonEventDatas()[static_cast<size_t>(stage)];
    _enemyCount = _dungeonData->EnemyCount;
    if (level)
        _center =
            level->SpawnTransform ? level->SpawnTransform->Position() : level->GetTransform().Position();
    StartSpawning();
}

void DungeonMobSpawner::StartSpawning() {
    StopSpawning();
    if (!_dungeonData) return;
    // Also catches a count of 0 before the division below.
    if (EnemyIndex >= _enemyCount) {
        IsAllEnemiesSpawned = true;
        return;
    }
    // An EnemyCount of 30 gives one enemy every 1.5 seconds.
    const float interval = SPAWN_TIME / static_cast<float>(_enemyCount);
    // Each interval is counted as it starts; an interval cut short by a pause sends nobody.
    EnemyIndex += 1;
    // The callback returns the next wait, or a negative number to finish. With three enemies the
    // waits are 15 seconds and the spawns come at 15, 30 and 45. A pause at 20 seconds cuts the
    // second wait short; the resume starts the third, so two enemies arrive in all.
    _routine = StartRoutine(interval, [this, interval]() -> float {
        SpawnEnemy();
        if (EnemyIndex >= _enemyCount) {
            IsAllEnemiesSpawned = true;
            return -1.0f;
        }
        EnemyIndex += 1;
        return interval;
    });
}

void DungeonMobSpawner::StopSpawning() {
    _routine.Cancel();
}

void DungeonMobSpawner::SpawnEnemy() {
    if (!_dungeonData || _dungeonData->Enemies.empty()) return;
    // Picks a direction in degrees and converts it to radians: a draw of 0.25 is 90 degrees, which
    // puts the enemy 3.5 units above the centre.
    const double angle = Random::NextDouble() * 360.0 * std::numbers::pi / 180.0;
    const Vector3 position{_center.x + static_cast<float>(std::cos(angle)) * SPAWN_DISTANCE,
                           _center.y + static_cast<float>(std::sin(angle)) * SPAWN_DISTANCE, 0.0f};
    const auto& enemies = _dungeonData->Enemies;
    const UnitData* data = enemies[static_cast<size_t>(Random::Range(0, static_cast<int>(enemies.size())))];
    if (!data) return;
    Character* enemy = Level::InstantiateEnemy(*data, nullptr);
    if (!enemy) return;
    // The enemy is placed and listed in the level before it is initialised.
    enemy->GetTransform().SetPosition(position);
    Level* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    if (level) level->Characters.emplace_back(enemy);
    enemy->InitializeCharacter(level ? level->Field.Get() : nullptr, false, false);
}

void DungeonMobSpawner::OnStateChanged(GameState state) {
    switch (state) {
        case GameState::Paused:
            StopSpawning();
            _isPaused = true;
            break;
        case GameState::Playing:
            // Only a pause leads to a restart here; the first start belongs to OnLevelLoaded.
            if (_isPaused) {
                _isPaused = false;
                StartSpawning();
            }
            break;
        case GameState::EndGame:
            StopSpawning();
            break;
        case GameState::LevelDataLoaded:
            _gameType = GameController::GameType;
            break;
        default:
            break;
    }
}
