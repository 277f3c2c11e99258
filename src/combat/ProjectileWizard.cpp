/*
 * Bursts an orb at its aim point and applies the shooter's stats to the opponents in range.
 * ProjectileTransform flies it and calls TargetHit, which computes one damage value, shows the
 * effect, queries the physics world on the opposing layer and treats each victim in turn. After
 * that the wizard's charges are spent, and the orb either flies on to another target or waits,
 * hidden, for its return to the pool.
 */
#include "combat/ProjectileWizard.h"

#include <cmath>

#include "combat/Battlefield.h"
#include "combat/MovableCharacter.h"
#include "combat/ParticleBurst.h"
#include "combat/Util.h"
#include "combat/WizardCharacter.h"
#include "economy/EconomyController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace {
/// The burst's dots travel this share of the particle start speed, so they end near the rim.
constexpr float EFFECT_DISTANCE_SCALE = 0.11f;
}  // namespace

void ProjectileWizard::OnSpawn() {
    ProjectileTransform::OnSpawn();
    _particleObject.Reset();
    if (RendererTransform) RendererTransform->GetGameObject()->SetActive(true);
}

void ProjectileWizard::OnDespawn() {
    Projectile::OnDespawn();
    // Ends the flight state, so IsFlying reports false for a pooled orb.
    _isShoot = false;
    if (GameObject* effect = _particleObject.Get()) DespawnEffect(effect);
    _particleObject.Reset();
    if (RendererTransform) RendererTransform->GetGameObject()->SetActive(false);
}

void ProjectileWizard::Shoot(Character* character, Transform* projectileSpawnTransform,
                             Transform* targetTransform, BigAmount attackPower) {
    ProjectileTransform::Shoot(character, projectileSpawnTransform, targetTransform, attackPower);
    // Comes after the base call so that the poison colour is the last tint written to the sprites.
    if (auto* wizard = dynamic_cast<WizardCharacter*>(character); wizard && wizard->IsPoisonActivated)
        for (auto* sprite : SpriteRenderers)
            if (sprite) sprite->Tint = Character::POISON_COLOR;
}

void ProjectileWizard::TargetHit(Vector3 position) {
    Character* shooter = _character.Get();
    if (!shooter) return;
    auto* poisoner = dynamic_cast<WizardCharacter*>(shooter);
    BigAmount damage = _attackPower;
    _layerMask = shooter->IsHome ? PhysicsLayers::Mask(PhysicsLayers::ENEMY)
                                 : PhysicsLayers::Mask(PhysicsLayers::HOME_CHARACTER);
    // Rolled once per burst, so a critical hit applies to all its victims alike: damage 100 with
    // factor 2 gives 200 to each.
    if (Character::RollChance(shooter->CriticalChance)) damage = damage * BigAmount(shooter->CriticalFactor);

    const float radius = static_cast<float>(shooter->AreaDamageRadius);
    // Read when the orb lands and kept in a local, because the wizard's flag is cleared further
    // down. A true value also implies that poisoner is not null.
    const bool poisons = poisoner && poisoner->IsPoisonActivated;
    if (ParticleSystemPrefab) {
        if (GameObject* effect = SpawnEffect(ParticleSystemPrefab)) {
            // An orb that ricochets bursts more than once. The previous effect goes back to its
            // pool before the reference to it is overwritten, or nothing would return it.
            if (GameObject* old = _particleObject.Get(); old && old != effect) DespawnEffect(old);
            _particleObject = effect;
            if (auto* burst = effect->GetComponent<ParticleBurst>()) {
                // Grows a little faster than the radius: radius 1 gives 0.99 and radius 2 about
                // 2.27.
                burst->StartSpeed = std::pow(radius, 1.2f) * 9.0f * EFFECT_DISTANCE_SCALE;
                burst->SimulationSpeed =
                    shooter->EconomyController ? shooter->EconomyController->GameSpeed : 1.0f;
                burst->StartColor = poisons           ? POISON_PARTICLE_COLOR
                                    : shooter->IsHome ? Color::White()
                                                      : _enemyColor;
                effect->GetTransform().SetPosition(position);
                burst->Play();
            } else {
                effect->GetTransform().SetPosition(position);
            }
        }
    }

    PhysicsWorld& world = PhysicsWorld::ForScene(GetGameObject()->GetScene());
    for (Collider2D* collider : world.OverlapCircleAll(position.XY(), radius, static_cast<int>(_layerMask))) {
        auto* victim = collider->GetGameObject()->GetComponent<Character>();
        if (!victim || victim->IsHome == shooter->IsHome) continue;
        auto* movable = dynamic_cast<MovableCharacter*>(victim);
        if (movable && Character::RollChance(shooter->KnockbackChance))
            movable->Knockback(shooter->GetTransform().Position(), shooter->KnockbackForce);
        // Stunning takes a home wizard, an orb marked for it and a victim that can move. The
        // duration comes from the wizard, hence the check on poisoner.
        if (movable && shooter->IsHome && IsStunActivated && poisoner) movable->Stun(poisoner->StunDuration);
        if (shooter->IsHome && poisons) victim->Poison(shooter, poisoner->PoisonPercentage);
        victim->TakeDamage(shooter, damage);
        // Keeps the ricochet from choosing someone this burst has already hurt.
        _characterIds.push_back(victim->CharacterId);
    }
    if (poisoner) {
        // Spent before Ricochet, so the next leg finds the poison flag off unless the wizard has
        // been charged again in the meantime.
        poisoner->IsPoisonActivated = false;
        poisoner->IsStunActivated = false;
    }

    if (RendererTransform) RendererTransform->GetGameObject()->SetActive(false);
    if (Ricochet()) {
        if (RendererTransform) RendererTransform->GetGameObject()->SetActive(true);
        // Lets Update call TargetHit again when the orb reaches its new aim point.
        _isHit = false;
        return;
    }
    // The visual is already hidden, so there is none to pass. The delay gives the burst time to
    // play before OnDespawn takes it back.
    DespawnAfterDelay(nullptr);
}
