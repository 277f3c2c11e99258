#pragma once
// Design data of one unit kind: the player's kinds (ids 0 to GameResources::TotalUnit() - 1) and
// every enemy kind.
// Records live in the catalogue for the app's life and are shared, never copied at run time.

#include <string>

#include "economy/CharacterType.h"
#include "economy/UnitType.h"

struct UnitData {
    int UnitId = 0;
    std::string Name;
    std::string Description;
    /// Body radius, world units.
    float Radius = 0.5f;
    float BasePower = 0.0f;
    float BaseHealth = 0.0f;
    /// Attacks per second at upgrade level 0.
    float BaseAttackSpeed = 1.0f;
    float MoveSpeed = 0.0f;
    /// Degrees per second.
    float RotateSpeed = 0.0f;
    float AttackDistance = 0.0f;
    float ProjectileSpeed = 0.0f;
    /// 0 for no area damage.
    float AreaDamageRadius = 0.0f;
    /// Asset names of the portrait, the character template and its projectile ("" for none).
    std::string Sprite;
    std::string Prefab;
    std::string ProjectilePrefab;
    ::CharacterType CharacterType = ::CharacterType::Melee;
    /// A kind the player fields and buys (`Player`) or one the levels send (`Enemy`).
    ::UnitType UnitType = ::UnitType::Enemy;
};
