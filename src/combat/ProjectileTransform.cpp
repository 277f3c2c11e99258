/*
 * Carries an aimed shot to a fixed point by moving its transform each frame, without physics.
 * Shoot stores the start, the aim point and the power; Update steps toward the aim and, on the
 * frame after arriving, calls TargetHit, where a derived kind puts its effect. The hit flag holds
 * that call to one per leg of flight.
 */
#include "combat/ProjectileTransform.h"

#include "combat/Character.h"
#include "combat/Util.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

void ProjectileTransform::OnSpawn() {
    Projectile::OnSpawn();
    _isHit = false;
}

void ProjectileTransform::Shoot(Character* character, Transform* projectileSpawnTransform,
                                Transform* targetTransform, BigAmount attackPower) {
    Projectile::Shoot(character, projectileSpawnTransform, targetTransform, attackPower);
    _isShoot = true;
    _startPosition =
        projectileSpawnTransform ? projectileSpawnTransform->Position() : GetTransform().Position();
    // With no target the aim is the start itself, so the next Update counts as arrival.
    _targetPosition = targetTransform ? targetTransform->Position() : _startPosition;
    _direction = (_targetPosition - _startPosition).Normalized();
    _attackPower = attackPower;
    if (character) _speed = character->ProjectileSpeed;
    GetTransform().SetPosition(_startPosition);
}

void ProjectileTransform::Update() {
    if (!_isShoot || IsDespawned()) return;
    Vector3 position = GetTransform().Position();
    Vector3 toAim = _targetPosition - position;
    if (toAim.SqrMagnitude() >= 1e-10f) {
        if (Character* shooter = _character.Get()) _speed = shooter->ProjectileSpeed;
        float step = static_cast<float>(_speed) * Time::DeltaTime();
        float remaining = toAim.Magnitude();
        // Clamping to the aim point prevents swinging back and forth across it when a step is
        // longer than the remaining distance.
        GetTransform().SetPosition(step >= remaining ? _targetPosition : position + toAim / remaining * step);
        GetTransform().SetRotation(Util::GetFacing(_startPosition, _startPosition + _direction));
        return;
    }
    if (!_isHit) {
        // Set before the call, because an override may clear it to fly on, as the orb does after a
        // ricochet. Setting it afterwards would undo that and the next arrival would go unnoticed.
        _isHit = true;
        TargetHit(_targetPosition);
    }
}
