#pragma once
// An obstacle or a chest: no movement and no behaviour; it takes damage, squashes its sprite when
// hit, and dies. It is never despawned by itself.

#include "combat/Character.h"
#include "platform/tween/TweenHandle.h"

class BrickCharacter : public Character {
public:
    ::SpriteRenderer* SpriteRenderer = nullptr;

    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void OnSpawn() override;
    void TakeDamage(Character* dealer, const BigAmount& damage) override;
    void Die() override;

private:
    TweenHandle _takeDamageTween;
};
