#pragma once
// The arrow: a physics body pushed by one impulse. It damages the first opposite character it
// touches, may burst as a time bomb over everything around, and may ricochet to the next
// closest enemy it has not hit yet.

#include "combat/Projectile.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ContactListener.h"
#include "platform/pool/Prefab.h"

class Collider2D;
class GameObject;
class Rigidbody2D;

class ProjectileRigidbody : public Projectile, public ContactListener {
public:
    /// The time bomb's explosion effect.
    Prefab ParticleSystemPrefab;
    Rigidbody2D* Rigidbody = nullptr;
    Transform* RendererTransform = nullptr;
    Collider2D* Collider = nullptr;

    void Shoot(Character* character, Transform* projectileSpawnTransform, Transform* targetTransform,
               BigAmount attackPower) override;
    void Awake() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnTriggerEnter2D(Collider2D* other) override;

    Vector3 Direction() const { return _direction; }

private:
    void Explode(Character* directHit);

    Vector3 _direction;
    Vector3 _targetPosition;
    Vector3 _startPosition;
    BigAmount _attackPower;
    Ref<GameObject> _particleObject;
};
