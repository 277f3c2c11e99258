#pragma once
// What a character or a projectile needs of the battle it fights in: both sides' live lists,
// spawning and putting away projectiles, effects and characters, the visible field, the run's
// economy, and the battle's signals. The battle's spawn controller implements it and hands it to
// each character when it is initialised, so the characters never reach for the battle's classes.

#include <string>

#include "combat/CharacterList.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class Character;
class EconomyController;
class GameObject;
class Projectile;
struct Prefab;

/// The corners of the part of the field the camera shows, in world units.
struct FieldView {
    Vector3 BottomLeft;
    Vector3 BottomRight;
    Vector3 TopLeft;
};

class Battlefield : public Component {
public:
    // Signals the battle raises for everyone on the field. The battle's controllers publish
    // them under their own names (`SpawnController::RunFailed`, `WorldController::UnitUpgraded`,
    // `LevelController::LevelLoaded`, `Level::LevelCompleted`).
    /// The army is wiped out.
    static inline Event<> RunFailed;
    /// A unit kind got an extra unit or an upgrade (unit id, what was bought).
    static inline Event<int, UpgradeType> UnitUpgraded;
    /// A level's formation is in place and the fight may start.
    static inline Event<> LevelLoaded;
    /// The level's last enemy fell.
    static inline Event<> LevelCleared;

    /// The live list of the other side: the level's enemies for a home asker, the army otherwise.
    virtual CharacterList& GetOppositeCharacters(bool isHome) = 0;
    /// The living home characters in army order.
    virtual CharacterList& GetHomeCharacters() = 0;
    /// A projectile from the pool under the field's root; null for an unknown template.
    virtual Projectile* SpawnProjectile(const Prefab& projectileTemplate) = 0;
    /// The same by template name (a unit's projectile); an unknown name is logged.
    Projectile* SpawnProjectile(const std::string& templateName);
    /// Back to the pool (destroyed when it did not come from one).
    virtual void DespawnProjectile(Projectile* projectile) = 0;
    /// A short-lived effect (a hit burst, an explosion) under the field's root, from the pool.
    virtual GameObject* SpawnEffect(const Prefab& effect) = 0;
    virtual void DespawnEffect(GameObject* effect) = 0;
    /// Takes the character off its side's list and back to the pool (or destroys it).
    virtual void DespawnCharacter(Character* character) = 0;
    /// The tint of the enemy side: the event's colour, or the current episode's enemy colour.
    virtual Color EnemyTint() const = 0;
    /// What the camera shows now.
    virtual FieldView VisibleField() const = 0;
    /// The run's economy: stats, prices and the game speed.
    virtual EconomyController* RunEconomy() const = 0;
};
