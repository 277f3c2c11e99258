#include "combat/TankAttackState.h"

#include "combat/AttackState.h"
#include "combat/IdleState.h"
#include "combat/StateController.h"
#include "combat/TankCharacter.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "services/AudioController.h"

void TankAttackState::Enter() {
    if (auto* animator = _character->Animator) animator->Update(0.0f);
    StartAttackClip([this] { OnHit(); }, [this] { OnCompleted(); });
}

void TankAttackState::Exit() {
    StopAttackClip(ClipExit::Rewind);
}

void TankAttackState::FixedUpdate() {
    if (Character* target = _character->TargetCharacter.Get()) PushToward(*target);
}

void TankAttackState::OnHit() {
    auto* tank = dynamic_cast<TankCharacter*>(_character);
    if (!tank) return;
    // Copy: a damage handler may change who is in contact.
    CharacterList colliding = tank->CollidingCharacters;
    // Played once per hit, however many characters are touched.
    if (!colliding.empty())
        if (auto* audio = AudioController::Shared()) audio->PlayBattleSound(audio->AudioWarriorHit);
    for (const auto& entry : colliding) {
        Character* other = entry.Get();
        if (!other) continue;
        other->TakeDamage(tank, BigAmount());
        // Raised once per touched character: three in contact with AttackPower 10 raise it three
        // times with 10.
        TankCharacter::TankHitDamage.Raise(tank->AttackPower);
    }
}

void TankAttackState::OnCompleted() {
    // To the target's edge, as the move state engages: a touching Blade stands farther off than the
    // plain radius and would be dropped after every swing.
    Character* next =
        Util::GetClosestCharacterInReach(Position(), Opposites(), _character->AttackDistance * 1.15f);
    _character->TargetCharacter = next;
    if (!next || next->IsDead) {
        Log::Info(LOST_TARGET_LOG);
        _stateController->SetState<IdleState>();
    }
}
