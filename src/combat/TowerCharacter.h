#pragma once
// A turret: it stands still and turns its turret toward the target before it fires.

#include "combat/MovableCharacter.h"

class TowerCharacter : public MovableCharacter {
public:
    /// Muzzle of the projectiles.
    Transform* ProjectileSpawnTransform = nullptr;
    /// The part that turns.
    Transform* TurretTransform = nullptr;
};
