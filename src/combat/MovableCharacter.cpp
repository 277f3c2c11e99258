#include "combat/MovableCharacter.h"

#include "combat/Battlefield.h"
#include "combat/ParticleBurst.h"
#include "combat/StateController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/time/Time.h"

// Can be called repeatedly, and is, from creation, initialization, spawning and States(). Parts
// that are already set are kept.
void MovableCharacter::BindParts() {
    auto* object = GetGameObject();
    if (!object) return;
    if (!Rigidbody) Rigidbody = object->GetComponent<::Rigidbody2D>();
    if (!StateController) StateController = object->GetComponent<::StateController>();
    if (!Animator) Animator = object->GetComponent<::Animator>();
    // The hit subscription stands for all three. Without this check a repeated call would
    // subscribe again.
    if (Animator && !_animHit.IsActive()) {
        _animHit = Animator->OnEvent("Hit", [this] { OnAttackAnimationHit(); });
        _animCommit = Animator->OnEvent("Commit", [this] { OnAnimationCommit(); });
        _animComplete = Animator->OnEvent("Complete", [this] { OnAttackAnimationCompleted(); });
    }
}

::StateController* MovableCharacter::States() {
    if (!StateController) BindParts();
    return StateController;
}

void MovableCharacter::Awake() {
    Character::Awake();
    BindParts();
    _levelLoaded = Battlefield::LevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

// The callbacks capture this object, so their subscriptions end before the base class is torn
// down.
void MovableCharacter::OnDestroy() {
    _levelLoaded.Reset();
    _animHit.Reset();
    _animCommit.Reset();
    _animComplete.Reset();
    Character::OnDestroy();
}

void MovableCharacter::Update() {
    Character::Update();
    if (IsStunned && _stunDuration > 0.0) {
        // Set again on each stunned frame, so a speed change made during the stun does not restart
        // the animation. Stun enters the pause state first, which lets that state save the running
        // speed before it becomes zero here.
        if (Animator) Animator->Speed = 0.0f;
        _stunDuration -= Time::DeltaTime();
        if (_stunDuration <= 0.0) DisableStun();
    }
}

void MovableCharacter::OnGameSpeedChanged(float gameSpeed) {
    Character::OnGameSpeedChanged(gameSpeed);
    if (HealParticleSystem) HealParticleSystem->SimulationSpeed = gameSpeed;
}

void MovableCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    BindParts();
    Character::InitializeCharacter(field, isHome, fromPool);
    IsStunned = false;
    _stunDuration = 0.0;
    if (auto* states = States()) {
        // A pooled character had its state machine activated in OnSpawn; a fresh one gets that
        // here, before it is sent to idle.
        if (!fromPool) states->Activate();
        states->EnterIdleState();
    }
}

void MovableCharacter::OnEndRound() {
    if (auto* states = States()) states->Deactivate();
}

// Undoes what death and OnDespawn switched off: visual, animator, collider, dynamic body and state
// machine. The old target is dropped so the new life does not begin by chasing it.
void MovableCharacter::OnSpawn() {
    BindParts();
    _despawnTimer.Cancel();
    if (CharacterTransform) CharacterTransform->GetGameObject()->SetActive(true);
    if (Animator) Animator->SetEnabled(true);
    if (Collider2D) Collider2D->SetEnabled(true);
    TargetCharacter.Reset();
    if (Rigidbody) Rigidbody->SetKinematic(false);
    if (auto* states = States()) states->Activate();
}

void MovableCharacter::OnDespawn() {
    // A death timer from the last life must not despawn the next one.
    _despawnTimer.Cancel();
    if (auto* states = States()) states->Deactivate();
}

void MovableCharacter::DieMovable() {
    // Set before CharacterDied is raised, so listeners already see the character as dead and a
    // second Die returns early.
    IsDead = true;
    if (Rigidbody) {
        Rigidbody->SetKinematic(true);
        Rigidbody->SetVelocity({});
        Rigidbody->SetAngularVelocity(0.0f);
    }
    if (Collider2D) Collider2D->SetEnabled(false);
    if (CharacterTransform) CharacterTransform->GetGameObject()->SetActive(false);
    CharacterDied.Raise(this);
    if (DeadParticleSystem) DeadParticleSystem->Play();
    // Removal waits 1.0 after death. It goes through the battlefield when there is one; otherwise
    // only a character that came from no pool is destroyed.
    _despawnTimer = Delay(1.0f, [this] {
        if (Battlefield* field = Field())
            field->DespawnCharacter(this);
        else if (!FromPool)
            GameObject::Destroy(GetGameObject());
    });
}

void MovableCharacter::Die() {
    if (IsDead) return;
    DieMovable();
}

void MovableCharacter::OnStateChanged(GameState gameState) {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    if (gameState == GameState::Paused) {
        _isPaused = true;
        if (auto* states = States()) states->EnterPauseState();
    } else if (gameState == GameState::Playing && _isPaused && !IsHeld()) {
        _isPaused = false;
        if (auto* states = States()) states->EnterIdleState();
    }
}

void MovableCharacter::OnAttackAnimationHit() {
    AttackAnimationHit.Raise();
}

void MovableCharacter::OnAttackAnimationCompleted() {
    AttackAnimationCompleted.Raise();
}

void MovableCharacter::OnTriggerEnter2D(::Collider2D* other) {
    TriggerEnter.Raise(other);
}

void MovableCharacter::OnTriggerExit2D(::Collider2D* other) {
    TriggerExit.Raise(other);
}

void MovableCharacter::OnLevelLoaded() {
    if (!IsHome || !GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    EnableTrailRenderer();
    // A held unit stays in its pause until it is let go.
    if (auto* states = States(); states && !IsHeld()) states->EnterIdleState();
    if (Rigidbody) {
        Rigidbody->SetVelocity({});
        Rigidbody->SetAngularVelocity(0.0f);
    }
}

void MovableCharacter::Knockback(Vector3 targetPosition, float force) {
    if (!Rigidbody) return;
    const Vector3 offset = GetTransform().Position() - targetPosition;
    const float length = offset.Magnitude();
    // An offset of (3, 4) has length 5 and direction (0.6, 0.8), so force 10 gives an impulse of
    // (6, 8). When both positions coincide the direction is zero, which avoids a division by zero
    // and gives no push.
    const Vector3 direction = length > 0.00001f ? offset / length : Vector3{};
    Rigidbody->AddImpulse(Vector2{direction.x, direction.y} * force);
}

void MovableCharacter::Stun(double duration) {
    if (!IsStunned) {
        IsStunned = true;
        if (auto* states = States()) states->EnterPauseState();
    }
    // Stun(1.0) followed at once by Stun(0.5) lasts 1.5 in total, counted down in Update.
    _stunDuration += duration;
}

void MovableCharacter::DisableStun() {
    IsStunned = false;
    _stunDuration = 0.0;
    // A stun that runs out while the game is paused leaves the character in the pause state; the
    // return to Playing then sends it to idle.
    if (!_isPaused)
        if (auto* states = States()) states->EnterIdleState();
}

void MovableCharacter::EnableTrailRenderer() {
    // The templates draw no movement trail, so a formation jump leaves no streak to clear.
}
