#pragma once
// The projectile templates by the catalogue's names ("Arrow", "EnemyArrow", "ScorpionShot",
// "WizardOrb", "EnemyWizardOrb", "TowerBolt") and the effect templates they spawn: procedural
// shapes with their trigger colliders, ready for the object pool.

#include <string>

struct Prefab;

class ProjectilePrefabs {
public:
    /// Null for a name no template has.
    static const Prefab* Find(const std::string& name);
    /// The time bomb's explosion and the orb's burst.
    static const Prefab& Explosion();
    static const Prefab& OrbBurst();
};
