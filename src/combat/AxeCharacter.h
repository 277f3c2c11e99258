#pragma once
// A standing axe-swinger: it strikes through one blade collider and never moves (its body is
// kinematic).

#include "combat/MovableCharacter.h"

class AxeCollider;

class AxeCharacter : public MovableCharacter {
public:
    ::AxeCollider* AxeCollider = nullptr;

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
};
