#pragma once
// A character that moves and fights on its own: rigid body, animator, behaviour state machine,
// current target, stun and knockback. It relays its attack clip's events and its own trigger
// contacts to whichever state is listening.

#include "combat/Character.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ContactListener.h"

class Animator;
class StateController;
class Rigidbody2D;

class MovableCharacter : public Character, public ContactListener {
public:
    /// The attack clip's hit and completion events; attack states subscribe on entry.
    Event<> AttackAnimationHit;
    Event<> AttackAnimationCompleted;
    /// Trigger contacts of the character's own collider.
    Event<::Collider2D*> TriggerEnter;
    Event<::Collider2D*> TriggerExit;

    ::Rigidbody2D* Rigidbody = nullptr;
    ::Animator* Animator = nullptr;
    /// Healing effect; may be absent.
    ParticleBurst* HealParticleSystem = nullptr;
    bool IsStunned = false;
    /// The behaviour driver on the same object (found at creation, or when it arrives later).
    ::StateController* StateController = nullptr;
    Ref<Character> TargetCharacter;

    double StunDuration() const { return _stunDuration; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnGameSpeedChanged(float gameSpeed) override;
    void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) override;
    void OnEndRound() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void Die() override;
    void OnStateChanged(GameState gameState) override;

    virtual void OnAttackAnimationHit();
    void OnTriggerEnter2D(::Collider2D* other) override;
    void OnTriggerExit2D(::Collider2D* other) override;
    virtual void OnLevelLoaded();
    virtual void OnAttackAnimationCompleted();

    /// Pushes the character away from `targetPosition` with an impulse of `force`.
    void Knockback(Vector3 targetPosition, float force);
    /// Stuns add up; the first one sends the state machine to its pause state.
    void Stun(double duration);
    void DisableStun();
    /// After a formation jump: trail off, and back on at the end of the frame.
    void EnableTrailRenderer();

    /// Finds rigid body, animator and state machine on the object when they are not known yet.
    void BindParts();

protected:
    /// The attack clip's commit event; only the Warrior reacts.
    virtual void OnAnimationCommit() {}
    /// The movable part of death, shared by every movable kind.
    void DieMovable();
    /// The state machine, looked up again if it was added after the character.
    ::StateController* States();

    double _stunDuration = 0.0;

private:
    Subscription _levelLoaded;
    Subscription _animHit;
    Subscription _animCommit;
    Subscription _animComplete;
    TimerHandle _despawnTimer;
};
