#pragma once
// An aimed shot moved by hand: it flies at its shooter's projectile speed to the point where the
// target stood when it was fired and calls TargetHit there once.

#include "combat/Projectile.h"
#include "platform/math/Vector3.h"

class Collider2D;

class ProjectileTransform : public Projectile {
public:
    Transform* RendererTransform = nullptr;
    Collider2D* Collider = nullptr;

    void Shoot(Character* character, Transform* projectileSpawnTransform, Transform* targetTransform,
               BigAmount attackPower) override;
    void OnSpawn() override;
    void Update() override;
    /// The shot reached its aim point.
    virtual void TargetHit(Vector3 position) { (void)position; }

    Vector3 AimPoint() const { return _targetPosition; }
    bool IsFlying() const { return _isShoot; }

protected:
    Vector3 _direction;
    Vector3 _targetPosition;
    Vector3 _startPosition;
    BigAmount _attackPower;
    bool _isShoot = false;
    bool _isHit = false;
    /// The shooter's speed as last seen (it may be gone mid-flight).
    double _speed = 0.0;
};
