/*
 * Listens to the blade's enter event while the state is active and deals one blow per event to a
 * character of the other side. Enter and Exit bracket the subscription, so no blow lands outside
 * this state.
 */
#include "combat/AxeIdleState.h"

#include "combat/AxeCharacter.h"
#include "combat/AxeCollider.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

void AxeIdleState::Enter() {
    if (auto* animator = _character->Animator) animator->Speed = static_cast<float>(_character->AttackSpeed);
    _contact.Reset();
    if (auto* axe = dynamic_cast<AxeCharacter*>(_character); axe && axe->AxeCollider)
        _contact =
            axe->AxeCollider->OnAxeTriggerEnter.Subscribe([this](Collider2D* other) { OnAxeContact(other); });
}

void AxeIdleState::Exit() {
    _contact.Reset();
}

void AxeIdleState::OnAxeContact(Collider2D* other) {
    // A dead axe may still get contacts, and they must not hurt anyone.
    if (!other || _character->IsDead) return;
    auto* touched = other->GetGameObject()->GetComponent<Character>();
    if (touched && touched->IsHome != _character->IsHome) _character->DealDamage(touched);
}
