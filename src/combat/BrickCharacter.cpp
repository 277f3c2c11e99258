/*
 * Adds a hit squash and its own way of dying to the shared damage handling. Die hides the sprite,
 * the collider and the object, and OnSpawn turns the same three back on for reuse.
 */
#include "combat/BrickCharacter.h"

#include "combat/ParticleBurst.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

void BrickCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    Character::InitializeCharacter(field, isHome, fromPool);
}

void BrickCharacter::OnSpawn() {
    IsDead = false;
    if (SpriteRenderer) SpriteRenderer->SetEnabled(true);
    if (Collider2D) Collider2D->SetEnabled(true);
    if (CharacterTransform) CharacterTransform->GetGameObject()->SetActive(true);
}

void BrickCharacter::TakeDamage(Character* dealer, const BigAmount& damage) {
    if (!_isInitialized) return;
    Character::TakeDamage(dealer, damage);
    // The base call may have killed the brick, in which case there is no visible sprite left to
    // squash.
    if (IsDead || !SpriteRenderer || DisplayOptions::ReducedMotion) return;
    // The running squash is ended before LocalScale is read, so quick hits do not build on a
    // half-squashed size. A sprite at scale 2 gets a punch of -0.5.
    _takeDamageTween.Kill(true);
    Transform& sprite = SpriteRenderer->GetTransform();
    _takeDamageTween = Tweens::PunchScale(sprite, sprite.LocalScale() * -0.25f, 0.15f, 10, 1.0f);
}

void BrickCharacter::Die() {
    if (IsDead) return;
    // Set before the event is raised, so a listener that causes another hit cannot raise the death
    // twice.
    IsDead = true;
    if (SpriteRenderer) SpriteRenderer->SetEnabled(false);
    if (Collider2D) Collider2D->SetEnabled(false);
    if (CharacterTransform) CharacterTransform->GetGameObject()->SetActive(false);
    CharacterDied.Raise(this);
    if (DeadParticleSystem) DeadParticleSystem->Play();
}
