#pragma once
// A heavy melee kind whose hits pay out instead of hurting: it keeps the opposite characters
// touching it, and each hit raises TankHitDamage with its power.

#include "combat/MeleeCharacter.h"

class TankCharacter : public MeleeCharacter {
public:
    /// Raised by the tank's hit with its AttackPower; the run pays it as gold and crowns.
    static inline Event<BigAmount> TankHitDamage;

    /// Opposite characters in contact with the tank's collider, in order of arrival.
    CharacterList CollidingCharacters;

    void OnTriggerEnter2D(::Collider2D* other) override;
    void OnTriggerExit2D(::Collider2D* other) override;
};
