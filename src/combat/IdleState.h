#pragma once
// The generic idle state: plays the idle clip and looks, every frame, for the closest enemy
// within 300; when one is found it becomes the target and the character starts moving.

#include "combat/State.h"

class IdleState : public State {
public:
    static constexpr const char* KEY_NAME = "IdleState";
    static constexpr float SEARCH_RADIUS = 300.0f;
    using State::State;

    void Enter() override;
    void Tick() override {}
    void Exit() override {}
    void Update() override;

private:
    void Search();
};
