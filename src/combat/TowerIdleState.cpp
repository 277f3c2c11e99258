/*
 * Waits for an opponent to come within reach, searching on entry and then on each tick, and hands
 * the one it finds to the rotate state.
 */
#include "combat/TowerIdleState.h"

#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/RotateState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "economy/UnitData.h"
#include "platform/anim/Animator.h"

void TowerIdleState::Enter() {
    if (auto* animator = _character->Animator) {
        animator->Play(IdleState::KEY_NAME, 0, 0.0f);
        animator->Speed = 1.0f;
    }
    // Kept last, because it may switch states and so exit this one before Enter returns.
    LookForTarget();
}

void TowerIdleState::Tick() {
    LookForTarget();
}

void TowerIdleState::LookForTarget() {
    if (_character->IsDead) return;
    // Without unit data the reach is 0.
    float reach = _character->UnitData ? _character->UnitData->AttackDistance : 0.0f;
    Character* enemy = Util::GetClosestCharacterInRadius(Position(), Opposites(), reach);
    // When nobody is found, the previous target is left as it was.
    if (!enemy) return;
    _character->TargetCharacter = enemy;
    _stateController->SetState<RotateState>();
}
