/*
 * Drives the attack of a shooting character. Enter starts the attack clip, whose callbacks fire
 * the shot in OnHit and choose the next target in OnCompleted, while FixedUpdate keeps the shooter
 * turned to its target. OnHit sets up the projectile before launching it and, for home characters,
 * may schedule extra shots on timers. Those timers are kept in a list so that ResetState can
 * cancel them.
 */
#include "combat/RangedAttackState.h"

#include <algorithm>
#include <cmath>

#include "combat/AttackState.h"
#include "combat/Battlefield.h"
#include "combat/IdleState.h"
#include "combat/Projectile.h"
#include "combat/RangeCharacter.h"
#include "combat/RotateState.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "economy/UnitData.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "services/AudioController.h"

namespace {
// Gives null when the shooter has no battlefield or unit data, or when nothing could be spawned,
// so callers must check. The shot takes on the shooter's scale.
Projectile* TakeProjectile(Character& shooter) {
    if (!shooter.Field() || !shooter.UnitData) return nullptr;
    Projectile* projectile = shooter.Field()->SpawnProjectile(shooter.UnitData->ProjectilePrefab);
    if (projectile) projectile->GetTransform().SetLocalScale(shooter.GetTransform().LocalScale());
    return projectile;
}
}  // namespace

void RangedAttackState::Enter() {
    if (!_rangeCharacter) _rangeCharacter = dynamic_cast<RangeCharacter*>(_character);
    _projectileSpawnTransform = _rangeCharacter ? _rangeCharacter->ProjectileSpawnTransform : nullptr;
    StartAttackClip([this] { OnHit(); }, [this] { OnCompleted(); });
}

void RangedAttackState::Exit() {
    // Stops just the clip. Extra shots already scheduled still fire after the state is left;
    // ResetState is what cancels them.
    StopAttackClip(ClipExit::Stop);
}

void RangedAttackState::ResetState() {
    for (auto& routine : _multiShotCoroutines) routine.Cancel();
    _multiShotCoroutines.clear();
}

size_t RangedAttackState::PendingMultiShots() const {
    // Fired timers stay in the list until the next multishot removes them, so the pending ones are
    // counted instead of taking the list's size.
    return static_cast<size_t>(std::count_if(_multiShotCoroutines.begin(), _multiShotCoroutines.end(),
                                             [](const TimerHandle& h) { return h.IsPending(); }));
}

void RangedAttackState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target) return;
    _targetRotation = TurnToward(*target, GenericTurnDegrees());
    if (!Util::IsFacing(_character->GetTransform().Rotation(), _targetRotation,
                        RotateState::FACING_TOLERANCE_DEGREES)) {
        // Through the rotate state, whose entry and exit do nothing: the idle search picks again.
        _stateController->SetState<RotateState>();
        _stateController->SetState<IdleState>();
    }
}

void RangedAttackState::OnHit() {
    Character* target = _character->TargetCharacter.Get();
    // The target was chosen before the clip reached its hit moment and may have died or vanished
    // since.
    if (_character->IsDead || !target || target->IsDead) return;
    Projectile* projectile = TakeProjectile(*_character);
    if (!projectile) return;
    // The chance is rolled for each main shot, and a fractional count is cut down: 2.7 gives 2
    // ricochets.
    projectile->RicochetCount = Character::RollChance(_character->RicochetChance)
                                    ? static_cast<std::int32_t>(std::trunc(_character->RicochetCount))
                                    : 0;
    if (_character->IsHome && _rangeCharacter && _rangeCharacter->IsTimeBombActivated) {
        projectile->IsAreaDamage = true;
        // The charge is spent here, after a projectile was obtained, so a failed spawn does not
        // waste it.
        _rangeCharacter->IsTimeBombActivated = false;
    } else {
        // Written in both branches because a pooled shot can still hold the value from its last
        // use.
        projectile->IsAreaDamage = false;
    }
    Transform* muzzle = _projectileSpawnTransform ? _projectileSpawnTransform : &_character->GetTransform();
    projectile->Shoot(_character, muzzle, &target->GetTransform(), _character->AttackPower);
    if (auto* audio = AudioController::Shared()) audio->PlayBattleSound(audio->AudioArrowShoot);

    if (!_character->IsHome) return;
    // Cut to a whole number: 2.9 gives 2 extra shots, and anything below 1 gives none.
    const int extra = static_cast<int>(std::trunc(_character->MultishotCount));
    if (!Character::RollChance(_character->MultishotChance) || extra < 1) return;
    std::erase_if(_multiShotCoroutines, [](const TimerHandle& h) { return !h.IsPending(); });
    for (int i = 1; i <= extra; ++i) {
        // The shots follow one another at equal gaps: with 3 extra they leave after 1, 2 and 3
        // times the spacing. Target and attack power are read when the timer fires, so a shot
        // follows a change of target.
        _multiShotCoroutines.push_back(_character->Delay(MULTISHOT_SPACING * static_cast<float>(i), [this] {
            Character* now = _character->TargetCharacter.Get();
            if (!now) return;
            Projectile* shot = TakeProjectile(*_character);
            if (!shot) return;
            // Extra shots carry neither ricochet nor bomb, and the reset also clears what the
            // pooled object held before.
            shot->RicochetCount = 0;
            shot->IsAreaDamage = false;
            Transform* from =
                _projectileSpawnTransform ? _projectileSpawnTransform : &_character->GetTransform();
            shot->Shoot(_character, from, &now->GetTransform(), _character->AttackPower);
        }));
    }
}

void RangedAttackState::OnCompleted() {
    // Searches 15 percent beyond the attack distance, so 4 becomes 4.6 and an opponent at the edge
    // is not dropped for a small step back.
    Character* next =
        Util::GetClosestCharacterInRadius(Position(), Opposites(), _character->AttackDistance * 1.15f);
    _character->TargetCharacter = next;
    // With a living target the character stays in this state; otherwise the idle state takes over.
    if (!next || next->IsDead) _stateController->SetState<IdleState>();
}
