#include "combat/MeleeAttackState.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/MeleeCharacter.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "economy/UnitData.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "services/AudioController.h"

void MeleeAttackState::Enter() {
    if (!_meleeCharacter) _meleeCharacter = dynamic_cast<MeleeCharacter*>(_character);
    StartAttackClip([this] { OnHit(); }, [this] { OnCompleted(); });
}

void MeleeAttackState::Exit() {
    StopAttackClip(ClipExit::Rewind);
}

void MeleeAttackState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target) return;
    PushToward(*target);
    bool melee = _character->UnitData && _character->UnitData->CharacterType == CharacterType::Melee;
    // The turn allowance is a rate times the fixed step: 500 per second for the Melee type, 40 for
    // other types or when UnitData is absent.
    _targetRotation = TurnToward(*target, Time::FIXED_DELTA_TIME * (melee ? 500.0f : 40.0f));
}

void MeleeAttackState::OnHit() {
    Character* target = _character->TargetCharacter.Get();
    if (!target) return;
    if (auto* movable = dynamic_cast<MovableCharacter*>(target);
        movable && Character::RollChance(_character->KnockbackChance))
        movable->Knockback(Position(), _character->KnockbackForce);
    _character->DealDamage(target);
    if (auto* audio = AudioController::Shared()) audio->PlayBattleSound(audio->AudioWarriorHit);
    if (_character->IsHome && _meleeCharacter && _meleeCharacter->IsSplashDamageEnabled) {
        // The main target is in reach too, so it takes the splash on top of the hit. Reach runs to
        // each body's edge: measured centre to centre, no body standing against the Warrior was ever
        // close enough, and the splash never landed.
        for (Character* other :
             Util::GetCharactersInReach(Position(), Opposites(), _character->AttackDistance * 1.15f))
            _character->DealSplashDamage(other, _meleeCharacter->SplashDamagePercentage);
    }
}

void MeleeAttackState::OnCompleted() {
    // To the edge, as the splash: a touching enemy stays the target instead of sending the fighter
    // back through idle, move and turn after every swing.
    Character* next =
        Util::GetClosestCharacterInReach(Position(), Opposites(), _character->AttackDistance * 1.15f);
    _character->TargetCharacter = next;
    if (!next || next->IsDead) _stateController->SetState<IdleState>();
}
