/*
 * Tracks which characters of the other side touch the tank by adding them on trigger enter and
 * removing them on trigger exit; the tank's attack reads that list at each hit.
 */
#include "combat/TankCharacter.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

void TankCharacter::OnTriggerEnter2D(::Collider2D* other) {
    // Raised before any filtering, so listeners also get null colliders and those of the tank's
    // own side.
    TriggerEnter.Raise(other);
    if (!other || !other->GetGameObject()) return;
    auto* character = other->GetGameObject()->GetComponent<Character>();
    if (!character || character->IsHome == IsHome) return;
    // Keeps each character listed once, so a repeated enter does not make one hit pay twice for
    // it.
    if (std::find(CollidingCharacters.begin(), CollidingCharacters.end(), character) ==
        CollidingCharacters.end())
        CollidingCharacters.push_back(character);
}

void TankCharacter::OnTriggerExit2D(::Collider2D* other) {
    TriggerExit.Raise(other);
    if (!other || !other->GetGameObject()) return;
    auto* character = other->GetGameObject()->GetComponent<Character>();
    if (!character || character->IsHome == IsHome) return;
    std::erase_if(CollidingCharacters, [character](const Ref<Character>& c) { return c.Get() == character; });
}
