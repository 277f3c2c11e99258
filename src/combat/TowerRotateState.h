#pragma once
// A tower's rotate state: turns the turret toward the target and attacks once it faces it within
// 5 degrees.

#include "combat/State.h"

class TowerCharacter;

class TowerRotateState : public State {
public:
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override {}
    void FixedUpdate() override;

private:
    Quaternion _targetRotation;
    TowerCharacter* _towerCharacter = nullptr;
};
