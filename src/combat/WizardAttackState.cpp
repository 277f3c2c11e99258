/*
 * Runs one cast at a time: Enter starts the attack clip with two callbacks, OnHit launches the
 * orbs and OnCompleted picks the next target or falls back to idle. Between them FixedUpdate keeps
 * turning toward the current target. The target lives on the character, so a change made by
 * OnCompleted is also seen by extra orbs still waiting on their delay.
 */
#include "combat/WizardAttackState.h"

#include <cmath>

#include "combat/AttackState.h"
#include "combat/Battlefield.h"
#include "combat/IdleState.h"
#include "combat/Projectile.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "combat/WizardCharacter.h"
#include "economy/UnitData.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "services/AudioController.h"

namespace {
// Null when the shooter has no field or unit data; both callers then give up on that orb.
Projectile* TakeOrb(Character& shooter) {
    if (!shooter.Field() || !shooter.UnitData) return nullptr;
    return shooter.Field()->SpawnProjectile(shooter.UnitData->ProjectilePrefab);
}
}  // namespace

void WizardAttackState::Enter() {
    if (!_wizardCharacter) _wizardCharacter = dynamic_cast<WizardCharacter*>(_character);
    auto* range = dynamic_cast<RangeCharacter*>(_character);
    _projectileSpawnTransform = range ? range->ProjectileSpawnTransform : nullptr;
    StartAttackClip([this] { OnHit(); }, [this] { OnCompleted(); });
}

void WizardAttackState::Exit() {
    StopAttackClip(ClipExit::KeepPlaying);
}

void WizardAttackState::FixedUpdate() {
    // The step is scaled by the fixed time step, so the turning speed is 40 per second whatever
    // the physics rate.
    if (Character* target = _character->TargetCharacter.Get())
        _targetRotation = TurnToward(*target, Time::FIXED_DELTA_TIME * 40.0f);
}

void WizardAttackState::OnHit() {
    Character* target = _character->TargetCharacter.Get();
    // The clip keeps running after either side dies, so both are checked again at the moment of
    // the hit.
    if (_character->IsDead || !target || target->IsDead) return;
    Projectile* orb = TakeOrb(*_character);
    if (!orb) return;
    // The fraction is cut off, so a count of 2.7 gives 2 ricochets.
    if (Character::RollChance(_character->RicochetChance))
        orb->RicochetCount = static_cast<std::int32_t>(std::trunc(_character->RicochetCount));
    // The charge is spent only once an orb exists, so a failed spawn keeps it. Clearing the flag
    // lets WizardCharacter::Update start counting down to the next one.
    if (_character->IsHome && _wizardCharacter && _wizardCharacter->IsStunActivated) {
        orb->IsStunActivated = true;
        _wizardCharacter->IsStunActivated = false;
    }
    Transform* muzzle = _projectileSpawnTransform ? _projectileSpawnTransform : &_character->GetTransform();
    orb->Shoot(_character, muzzle, &target->GetTransform(), _character->AttackPower);
    if (auto* audio = AudioController::Shared()) audio->PlayBattleSound(audio->AudioWizardSpell);

    const int extra = static_cast<int>(std::trunc(_character->MultishotCount));
    // One roll decides the whole volley. With a count of 2.9, two extra orbs follow after 0.1 and
    // 0.2 seconds; they get no ricochet count or stun from here.
    if (!Character::RollChance(_character->MultishotChance)) return;
    for (int i = 1; i <= extra; ++i) {
        // Not recorded: these orbs are not cancelled when the cast ends.
        (void)_character->Delay(0.1f * static_cast<float>(i), [this] {
            Character* now = _character->TargetCharacter.Get();
            if (!now) return;
            Projectile* more = TakeOrb(*_character);
            if (!more) return;
            Transform* from =
                _projectileSpawnTransform ? _projectileSpawnTransform : &_character->GetTransform();
            more->Shoot(_character, from, &now->GetTransform(), _character->AttackPower);
        });
    }
}

void WizardAttackState::OnCompleted() {
    // The search reaches 15 percent beyond the attack distance, for example 11.5 for 10, so a
    // target that steps slightly out of range does not end the attack.
    Character* next =
        Util::GetClosestCharacterInRadius(Position(), Opposites(), _character->AttackDistance * 1.15f);
    _character->TargetCharacter = next;
    if (!next || next->IsDead) _stateController->SetState<IdleState>();
}
