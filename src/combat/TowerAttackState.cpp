/*
 * Keeps a tower firing for as long as its turret stays on a living target. The physics step aims
 * and decides whether to leave, the clip's hit event fires, and its completion event chooses the
 * next target. Entering caches the tower and its muzzle, which the later calls rely on.
 */
#include "combat/TowerAttackState.h"

#include "combat/AttackState.h"
#include "combat/Battlefield.h"
#include "combat/IdleState.h"
#include "combat/Projectile.h"
#include "combat/RotateState.h"
#include "combat/StateController.h"
#include "combat/TowerCharacter.h"
#include "combat/Util.h"
#include "economy/UnitData.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "services/AudioController.h"

void TowerAttackState::Enter() {
    _towerCharacter = dynamic_cast<TowerCharacter*>(_character);
    // May be null when the character is no tower or has no muzzle set; OnHit then shoots from the
    // character's own transform.
    _projectileSpawnTransform = _towerCharacter ? _towerCharacter->ProjectileSpawnTransform : nullptr;
    StartAttackClip([this] { OnHit(); }, [this] { OnCompleted(); });
}

void TowerAttackState::Exit() {
    StopAttackClip(ClipExit::Rewind);
}

void TowerAttackState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    Transform* turret = _towerCharacter ? _towerCharacter->TurretTransform : nullptr;
    if (target && turret) {
        _targetRotation = Util::GetFacing(Position(), target->GetTransform().Position());
        // The turret turns by at most 40 degrees per second, so a fast target can outrun it and
        // fail the 5 degree check below.
        turret->SetRotation(
            Util::TurnStep(turret->Rotation(), _targetRotation, Time::FIXED_DELTA_TIME * 40.0f));
        if (!Util::IsFacing(turret->Rotation(), _targetRotation, RotateState::FACING_TOLERANCE_DEGREES)) {
            _stateController->SetState<RotateState>();
            _stateController->SetState<IdleState>();
            // This state has already been exited, so going on could make a second switch to idle
            // for a dead target.
            return;
        }
    }
    if (!target || target->IsDead) _stateController->SetState<IdleState>();
}

void TowerAttackState::OnHit() {
    Character* target = _character->TargetCharacter.Get();
    // The clip can reach its hit point after either side has died, in which case no projectile is
    // spawned.
    if (_character->IsDead || !target || target->IsDead) return;
    if (!_character->Field() || !_character->UnitData) return;
    Projectile* projectile = _character->Field()->SpawnProjectile(_character->UnitData->ProjectilePrefab);
    if (!projectile) return;
    // Matches the projectile to the shooter's local scale before it is launched.
    projectile->GetTransform().SetLocalScale(_character->GetTransform().LocalScale());
    Transform* muzzle = _projectileSpawnTransform ? _projectileSpawnTransform : &_character->GetTransform();
    projectile->Shoot(_character, muzzle, &target->GetTransform(), _character->AttackPower);
    if (auto* audio = AudioController::Shared()) audio->PlayBattleSound(audio->AudioArrowShoot);
}

void TowerAttackState::OnCompleted() {
    Character* next = Util::GetClosestCharacterInRadius(Position(), Opposites(), _character->AttackDistance);
    // Replaced after every shot, so the tower moves to whichever opponent is closest now, even if
    // the old target is still alive.
    _character->TargetCharacter = next;
    if (!next) _stateController->SetState<IdleState>();
}
