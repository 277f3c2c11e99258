#pragma once
// Base of every pooled shot: who fired it, which characters it already hit, its side's tint,
// the timeout that removes an unfinished shot, and removal at once when a level is completed or
// the run fails. Kinds derive the flight and the hit.

#include <cstdint>
#include <vector>

#include "combat/Battlefield.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Subscription.h"
#include "platform/math/Color.h"

class Character;
class GameObject;
class SpriteRenderer;
class Transform;
struct Prefab;

class Projectile : public Component {
public:
    /// The battle the projectile flies in (the spawner sets it).
    void SetField(Battlefield* field) { _field = field; }
    static constexpr float DEFAULT_LIFETIME = 3.0f;
    /// Delay before a shot that hit (and hid its visual) goes back to the pool.
    static constexpr float REMOVE_DELAY = 1.0f;
    static constexpr int HOME_SORTING_ORDER = 400;
    static constexpr int ENEMY_SORTING_ORDER = 300;

    /// This shot is a time bomb (arrows).
    bool IsAreaDamage = false;
    /// This shot stuns (orbs).
    bool IsStunActivated = false;
    /// Ricochets left.
    std::int32_t RicochetCount = 0;
    /// Tinted per side at every shot.
    std::vector<SpriteRenderer*> SpriteRenderers;

    /// Fires from the muzzle's position at the target's position of this moment (no homing).
    virtual void Shoot(Character* character, Transform* projectileSpawnTransform, Transform* targetTransform,
                       BigAmount attackPower);

    void Awake() override;
    void OnDestroy() override;
    void OnSpawn() override;
    void OnDespawn() override;

    bool IsDespawned() const { return _isDespawned; }
    Character* Shooter() const;
    const std::vector<std::int64_t>& HitCharacterIds() const { return _characterIds; }
    float Lifetime() const { return _lifetime; }
    void SetLifetime(float seconds) { _lifetime = seconds; }
    /// Back to the pool now (cancelling the timeout), unless it is there already.
    void Despawn();
    /// Removes every shot still in flight (level completed, run failed).
    static void DespawnAllInFlight();

protected:
    /// Sprite tint and sorting of the shooter's side.
    void AssignEnemyColor();
    void StartTimeout();
    void CancelTimeout();
    /// Fires again at the closest opponent not hit yet; false (and no ricochets left) when
    /// there is none.
    bool Ricochet();
    /// Hides `visual` and returns the shot to the pool after REMOVE_DELAY.
    void DespawnAfterDelay(Transform* visual);
    bool WasHit(std::int64_t characterId) const;
    /// The shooter's side: home shots go to layer 6, enemy shots to 8 (the object and its children).
    void SetShotLayer();
    /// An effect object from the projectile pools under the gameplay root, already told OnSpawn.
    GameObject* SpawnEffect(const Prefab& effect);
    void DespawnEffect(GameObject* effect);

    float _lifetime = DEFAULT_LIFETIME;
    TimerHandle _timeoutCoroutine;
    TimerHandle _removeRoutine;
    bool _isDespawned = false;
    std::vector<std::int64_t> _characterIds;
    Ref<Character> _character;
    Color _enemyColor = Color::White();
    /// The side of the last shot, kept for when its shooter is gone.
    bool _isHomeShot = true;
    /// The battle it flies in: from its spawner, or from its shooter.
    Ref<Battlefield> _field;

private:
    Subscription _levelCompleted;
    Subscription _runFailed;
};
