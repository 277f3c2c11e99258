/*
 * Searches on entry as well as in Update, so a character with an enemy already in range asks for
 * the move state inside Enter, without waiting for the next frame.
 */
#include "combat/IdleState.h"

#include "combat/MovableCharacter.h"
#include "combat/MoveState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"

void IdleState::Enter() {
    if (auto* animator = _character->Animator) {
        animator->Update(0.0f);
        animator->Play(KEY_NAME, 0, 0.0f);
        animator->Speed = 1.0f;
    }
    Search();
}

void IdleState::Update() {
    Search();
}

void IdleState::Search() {
    Character* enemy = Util::GetClosestCharacterInRadius(Position(), Opposites(), SEARCH_RADIUS);
    if (!enemy) return;
    _character->TargetCharacter = enemy;
    _stateController->SetState<MoveState>();
}
