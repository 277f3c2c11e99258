#pragma once
// Steps the gameplay scene's physics world by hand: frame time x game speed accumulates, and
// every fixed step's worth of it advances the world by one fixed step, so a faster game moves
// bodies (and physics-driven shots) further per frame while the clock runs at its own pace.

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"

class PhysicsController : public Component {
public:
    float GameSpeed() const { return _gameSpeed; }
    /// Unsimulated seconds carried to the next frame.
    float Timer() const { return _timer; }
    /// The speed to start from (the run's economy); later changes arrive by `GameSpeedChanged`.
    void SetGameSpeed(float gameSpeed);
    /// Runs the steps `deltaTime` of frame time calls for; returns how many ran.
    int Advance(float deltaTime);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _gameSpeed = 1.0f;
    float _timer = 0.0f;
    Subscription _gameSpeedChanged;
};
