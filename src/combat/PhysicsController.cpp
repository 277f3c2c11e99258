/*
 * Turns uneven frame times into whole physics steps, keeping the remainder for later frames.
 */
#include "combat/PhysicsController.h"

#include "economy/EconomyController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

void PhysicsController::Awake() {
    _gameSpeedChanged =
        EconomyController::GameSpeedChanged.Subscribe([this](float speed) { SetGameSpeed(speed); });
}

void PhysicsController::OnDestroy() {
    _gameSpeedChanged.Reset();
}

void PhysicsController::SetGameSpeed(float gameSpeed) {
    _gameSpeed = gameSpeed;
}

void PhysicsController::Update() {
    Advance(Time::DeltaTime());
}

int PhysicsController::Advance(float deltaTime) {
    // If the fixed step were 0.02, a frame of 0.016 at speed 2 would add 0.032: one step runs and
    // 0.012 is carried over. At speed 0 nothing accumulates.
    _timer += deltaTime * _gameSpeed;
    int steps = 0;
    PhysicsWorld& world = PhysicsWorld::ForScene(GetGameObject()->GetScene());
    while (_timer >= Time::FIXED_DELTA_TIME) {
        _timer -= Time::FIXED_DELTA_TIME;
        world.Step(Time::FIXED_DELTA_TIME);
        ++steps;
    }
    return steps;
}
