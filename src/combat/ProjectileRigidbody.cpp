/*
 * Flies an arrow or bolt on the physics engine and resolves what it touches. Shoot places the body
 * and gives it one impulse; from then on trigger contacts drive the code. A valid contact deals
 * damage, records the victim, may explode, and then either ricochets or sends the shot back to the
 * pool. Explode and OnDespawn switch off the collider and the motion, and OnSpawn restores them
 * for the next use.
 */
#include "combat/ProjectileRigidbody.h"

#include <cmath>

#include "combat/Battlefield.h"
#include "combat/MovableCharacter.h"
#include "combat/ParticleBurst.h"
#include "combat/RangeCharacter.h"
#include "combat/Util.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "services/AudioController.h"

namespace {
/// The explosion's dots travel this share of the particle start speed, so they end near the rim.
constexpr float EFFECT_DISTANCE_SCALE = 0.09f;
}  // namespace

void ProjectileRigidbody::Awake() {
    Projectile::Awake();
    // Covers a shot whose builder has not assigned the body by the time Awake runs.
    if (!Rigidbody) Rigidbody = GetGameObject()->GetComponent<Rigidbody2D>();
    if (Rigidbody) {
        Rigidbody->SetGravityScale(0.0f);
        Rigidbody->SetLinearDrag(0.0f);
    }
}

void ProjectileRigidbody::OnSpawn() {
    Projectile::OnSpawn();
    if (RendererTransform) RendererTransform->GetGameObject()->SetActive(true);
    // Reverses what an earlier use left behind: a time bomb ends with its visual hidden, its
    // collider off and its body kinematic.
    if (Collider) Collider->SetEnabled(true);
    if (Rigidbody) {
        Rigidbody->SetVelocity({});
        Rigidbody->SetAngularVelocity(0.0f);
        Rigidbody->SetKinematic(false);
    }
    _particleObject.Reset();
}

void ProjectileRigidbody::OnDespawn() {
    Projectile::OnDespawn();
    if (Collider) Collider->SetEnabled(false);
    if (Rigidbody) {
        Rigidbody->SetVelocity({});
        Rigidbody->SetAngularVelocity(0.0f);
    }
    // The explosion effect is pooled too and belongs to this shot, so it goes back together with
    // it. That bounds how long it can stay on screen.
    if (GameObject* effect = _particleObject.Get()) DespawnEffect(effect);
    _particleObject.Reset();
}

void ProjectileRigidbody::Shoot(Character* character, Transform* projectileSpawnTransform,
                                Transform* targetTransform, BigAmount attackPower) {
    Projectile::Shoot(character, projectileSpawnTransform, targetTransform, attackPower);
    if (Rigidbody) Rigidbody->SetKinematic(false);
    _startPosition =
        projectileSpawnTransform ? projectileSpawnTransform->Position() : GetTransform().Position();
    // Without a target the aim falls on the start point, which leaves no direction to fly in.
    _targetPosition = targetTransform ? targetTransform->Position() : _startPosition;
    _direction = (_targetPosition - _startPosition).Normalized();
    _attackPower = attackPower;
    GetTransform().SetPosition(_startPosition);
    GetTransform().SetRotation(Util::GetFacing(_startPosition, _targetPosition));
    if (Rigidbody) {
        // The impulse adds to the present velocity, so the old one is cleared first. Otherwise a
        // ricochet would carry over speed from its previous leg.
        Rigidbody->SetVelocity({});
        float speed = character ? static_cast<float>(character->ProjectileSpeedRigidbody) : 0.0f;
        Rigidbody->AddImpulse(_direction.XY() * speed);
    }
    SetShotLayer();
}

void ProjectileRigidbody::OnTriggerEnter2D(Collider2D* other) {
    if (IsDespawned() || !other) return;
    Character* shooter = _character.Get();
    auto* touched = other->GetGameObject()->GetComponent<Character>();
    if (touched && touched != shooter && !_isHomeShot && !touched->IsHome) {
        // Enemy arrows stop at other enemies.
        Despawn();
        return;
    }
    // Contacts that do not count leave the shot flying: scenery, its own side, the dead, and
    // characters it has already hit.
    if (!touched || touched->IsHome == _isHomeShot || touched->IsDead || WasHit(touched->CharacterId)) return;
    if (!shooter) {
        // The shooter is gone: the arrow is spent without harm.
        Despawn();
        return;
    }
    if (auto* movable = dynamic_cast<MovableCharacter*>(touched);
        movable && Character::RollChance(shooter->KnockbackChance))
        movable->Knockback(shooter->GetTransform().Position(), shooter->KnockbackForce);
    shooter->DealDamage(touched);
    if (auto* audio = AudioController::Shared()) audio->PlayBattleSound(audio->AudioArrowHit);
    // Recorded before Ricochet, which picks among opponents not hit yet; otherwise the arrow could
    // choose the character it is still touching.
    _characterIds.push_back(touched->CharacterId);
    if (IsAreaDamage) Explode(touched);
    if (Ricochet()) return;
    // A time bomb stays alive with its visual hidden so that the explosion can play. Despawning at
    // once would take the effect away with the shot.
    if (IsAreaDamage)
        DespawnAfterDelay(RendererTransform);
    else
        Despawn();
}

void ProjectileRigidbody::Explode(Character* directHit) {
    Character* shooter = _character.Get();
    if (Collider) Collider->SetEnabled(false);
    if (Rigidbody) {
        Rigidbody->SetVelocity({});
        Rigidbody->SetKinematic(true);
    }
    const float radius = shooter ? static_cast<float>(shooter->AreaDamageRadius) : 0.0f;
    if (ParticleSystemPrefab) {
        if (GameObject* effect = SpawnEffect(ParticleSystemPrefab)) {
            _particleObject = effect;
            effect->GetTransform().SetPosition(GetTransform().Position());
            if (auto* burst = effect->GetComponent<ParticleBurst>()) {
                // The speed grows with the square of the radius: radius 2 gives (4 * 5 + 6) * 0.09
                // = 2.34, and radius 0 still gives 0.54.
                burst->StartSpeed = (radius * radius * 5.0f + 6.0f) * EFFECT_DISTANCE_SCALE;
                burst->StartColor = _isHomeShot ? Color::White() : _enemyColor;
                burst->Play();
            }
        }
    }
    if (!shooter) return;
    auto* range = dynamic_cast<RangeCharacter*>(shooter);
    const double percentage = range ? range->TimeBombAreaDamagePercentage : 0.0;
    // A share of the shot's power, not of the damage dealt to the direct hit: power 200 at 30
    // percent gives 60. A shooter that is not a RangeCharacter has no percentage, so its factor is
    // 0.
    const BigAmount damage = _attackPower * BigAmount(percentage * 0.01);
    PhysicsWorld& world = PhysicsWorld::ForScene(GetGameObject()->GetScene());
    for (Collider2D* collider : world.OverlapCircleAll(GetTransform().Position().XY(), radius)) {
        auto* victim = collider->GetGameObject()->GetComponent<Character>();
        // The direct hit already took its damage in OnTriggerEnter2D, so the blast leaves it out.
        if (!victim || victim == directHit || victim->IsHome == shooter->IsHome) continue;
        victim->TakeDamage(shooter, damage);
    }
}
