#pragma once
// The scorpion shot: flies straight for 20 units from its muzzle and damages every opposite
// character it passes through, once each.

#include "combat/Projectile.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ContactListener.h"

class Collider2D;

class ProjectileScorpion : public Projectile, public ContactListener {
public:
    static constexpr float FLIGHT_DISTANCE = 20.0f;

    Transform* RendererTransform = nullptr;
    Collider2D* Collider = nullptr;

    void Shoot(Character* character, Transform* projectileSpawnTransform, Transform* targetTransform,
               BigAmount attackPower) override;
    void OnSpawn() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D* other) override;

    Vector3 TargetPosition() const { return _targetPosition; }

private:
    Vector3 _direction;
    Vector3 _targetPosition;
    Vector3 _startPosition;
    BigAmount _attackPower;
    bool _isShoot = false;
    bool _isHit = false;
    /// The shooter's speed as last seen (it may be gone mid-flight).
    double _speed = 0.0;
};
