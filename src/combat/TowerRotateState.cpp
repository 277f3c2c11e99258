/*
 * Swings a tower's turret toward its target by a limited angle each fixed step, then asks for the
 * attack state once the turret faces it, or for idle when the target is gone or dead. Enter has to
 * run first, because it finds the tower whose turret is turned.
 */
#include "combat/TowerRotateState.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/RotateState.h"
#include "combat/StateController.h"
#include "combat/TowerCharacter.h"
#include "combat/Util.h"
#include "economy/UnitData.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

void TowerRotateState::Enter() {
    _towerCharacter = dynamic_cast<TowerCharacter*>(_character);
}

void TowerRotateState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    Transform* turret = _towerCharacter ? _towerCharacter->TurretTransform : nullptr;
    if (target && turret) {
        const auto* data = _character->UnitData;
        // Melee data turns at a flat 500 degrees a second; otherwise a MoveSpeed of 0.5 gives 150.
        bool melee = data && data->CharacterType == CharacterType::Melee;
        // A tower's record keeps the turret's turn speed in its move speed.
        float maxDegrees =
            Time::FIXED_DELTA_TIME * (melee ? 500.0f : (data ? data->MoveSpeed : 0.0f) * 300.0f);
        _targetRotation = Util::GetFacing(Position(), target->GetTransform().Position());
        turret->SetRotation(Util::TurnStep(turret->Rotation(), _targetRotation, maxDegrees));
    }
    // Returning here keeps the facing test below from replacing idle with attack.
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    Quaternion current = turret ? turret->Rotation() : _character->GetTransform().Rotation();
    if (Util::IsFacing(current, _targetRotation, RotateState::FACING_TOLERANCE_DEGREES))
        _stateController->SetState<AttackState>();
}
