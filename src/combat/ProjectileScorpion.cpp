/*
 * Moves a piercing shot by hand along a straight line of fixed length. Shoot turns the target's
 * position into a mere direction and sets the end point; Update advances toward that point, while
 * trigger contacts deal the damage on the way. A hit does not stop the shot: the list of hit ids
 * keeps a character from being damaged twice. Reaching the end starts the delayed removal.
 */
#include "combat/ProjectileScorpion.h"

#include "combat/Character.h"
#include "combat/Util.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/time/Time.h"

void ProjectileScorpion::OnSpawn() {
    Projectile::OnSpawn();
    if (RendererTransform) RendererTransform->GetGameObject()->SetActive(true);
    _characterIds.clear();
    _isHit = false;
}

void ProjectileScorpion::Shoot(Character* character, Transform* projectileSpawnTransform,
                               Transform* targetTransform, BigAmount attackPower) {
    Projectile::Shoot(character, projectileSpawnTransform, targetTransform, attackPower);
    SetShotLayer();
    _isShoot = true;
    _startPosition =
        projectileSpawnTransform ? projectileSpawnTransform->Position() : GetTransform().Position();
    Vector3 aim = targetTransform ? targetTransform->Position() : _startPosition;
    _direction = (aim - _startPosition).Normalized();
    // The target gives just the heading: from (1, 0) at a target on (1, 5) the direction is (0, 1)
    // and the end point (1, 20), well past the target.
    _targetPosition = _startPosition + _direction * FLIGHT_DISTANCE;
    _attackPower = attackPower;
    if (character) _speed = character->ProjectileSpeed;
    GetTransform().SetPosition(_startPosition);
    GetTransform().SetRotation(Util::GetFacing(_startPosition, _startPosition + _direction));
}

void ProjectileScorpion::Update() {
    if (!_isShoot || IsDespawned()) return;
    Vector3 position = GetTransform().Position();
    // The limit is on the squared distance, so it means 0.00001 units.
    if ((_targetPosition - position).SqrMagnitude() < 1e-10f) {
        // Update keeps running during the removal delay; the flag makes it schedule the removal
        // once.
        if (!_isHit) {
            _isHit = true;
            DespawnAfterDelay(RendererTransform);
        }
        return;
    }
    if (Character* shooter = _character.Get()) _speed = shooter->ProjectileSpeed;
    Vector3 toEnd = _targetPosition - position;
    float step = static_cast<float>(_speed) * Time::DeltaTime();
    float remaining = toEnd.Magnitude();
    // A step that would overshoot lands exactly on the end point, so the arrival test above
    // succeeds on the next frame. With speed 10 and a frame of 0.02 s the step is 0.2, and a
    // remaining 0.1 snaps.
    GetTransform().SetPosition(step >= remaining ? _targetPosition : position + toEnd / remaining * step);
    GetTransform().SetRotation(Util::GetFacing(_startPosition, _startPosition + _direction));
}

void ProjectileScorpion::OnTriggerEnter2D(Collider2D* other) {
    if (IsDespawned() || !other) return;
    auto* touched = other->GetGameObject()->GetComponent<Character>();
    if (!touched || touched->IsHome == _isHomeShot || WasHit(touched->CharacterId)) return;
    _characterIds.push_back(touched->CharacterId);
    // The victim takes the power fixed at firing. Once the shooter is gone, the contact is
    // recorded but does no damage.
    if (Character* shooter = _character.Get()) touched->TakeDamage(shooter, _attackPower);
}
