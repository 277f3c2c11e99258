/*
 * Freezes the healer's animation and looks for a teammate to walk to, trying again each tick until
 * one is found.
 */
#include "combat/HealerIdleState.h"

#include "combat/MovableCharacter.h"
#include "combat/MoveState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"

void HealerIdleState::Enter() {
    if (auto* animator = _character->Animator) {
        animator->Rebind();
        animator->Update(0.0f);
        animator->Speed = 0.0f;
    }
    Search();
}

void HealerIdleState::Tick() {
    Search();
}

void HealerIdleState::Search() {
    Character* weakest =
        Util::GetLowestHpCharacter(Position(), HomeCharacters(), Util::RICOCHET_SQR_DISTANCE);
    if (!weakest) return;
    // Set before the switch, because the move state falls back to idle without a target.
    _character->TargetCharacter = weakest;
    _stateController->SetState<MoveState>();
}
