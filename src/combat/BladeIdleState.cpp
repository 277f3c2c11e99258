/*
 * Looks for an enemy on entry and again on each Update, and hands over to the move state once one
 * is found.
 */
#include "combat/BladeIdleState.h"

#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/MoveState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"

void BladeIdleState::Enter() {
    // The spin runs at attack speed in every state.
    if (auto* animator = _character->Animator) animator->Speed = static_cast<float>(_character->AttackSpeed);
    Search();
}

void BladeIdleState::Update() {
    Search();
}

void BladeIdleState::Search() {
    Character* enemy = Util::GetClosestCharacterInRadius(Position(), Opposites(), IdleState::SEARCH_RADIUS);
    if (!enemy) return;
    // The target must be set before the switch, because BladeMoveState falls back to idle when it
    // has no living target.
    _character->TargetCharacter = enemy;
    _stateController->SetState<MoveState>();
}
