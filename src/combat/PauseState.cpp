/*
 * Enter and Exit form a pair around three saved values, each read before it is set to zero. Exit
 * gives back the motion from the moment of freezing, and the state entered next may then replace
 * the animator speed.
 */
#include "combat/PauseState.h"

#include "combat/MovableCharacter.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody2D.h"

void PauseState::Enter() {
    if (auto* animator = _character->Animator) {
        _animationSpeed = animator->Speed;
        animator->Speed = 0.0f;
    }
    if (auto* body = _character->Rigidbody) {
        _velocity = body->Velocity();
        _angularVelocity = body->AngularVelocity();
        body->SetVelocity({});
        body->SetAngularVelocity(0.0f);
    }
}

void PauseState::Exit() {
    if (auto* animator = _character->Animator) animator->Speed = _animationSpeed;
    if (auto* body = _character->Rigidbody) {
        body->SetVelocity(_velocity);
        body->SetAngularVelocity(_angularVelocity);
    }
}
