/*
 * Heals the current target a little on each physics step and spends a charged team heal on a tick.
 * Control passes to the move state when an injured teammate replaces a healthy target, and to the
 * idle state when the target is gone or dead, or is full when the clip completes. The team charge
 * is a flag that HealerCharacter raises and Tick clears.
 */
#include "combat/HealState.h"

#include <algorithm>

#include "combat/AttackState.h"
#include "combat/HealerCharacter.h"
#include "combat/IdleState.h"
#include "combat/MoveState.h"
#include "combat/ParticleBurst.h"
#include "combat/StateController.h"
#include "combat/Util.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace {
// Capped at MaxHealth, so healing a full character changes nothing.
void Heal(Character& character, const BigAmount& amount) {
    character.Health = std::min(character.MaxHealth, character.Health + amount);
}
void ShowHealEffect(MovableCharacter& character, bool onlyWhenInjured) {
    ParticleBurst* effect = character.HealParticleSystem;
    // A playing effect is left to finish, since FixedUpdate asks for it on every step.
    if (!effect || effect->IsPlaying()) return;
    if (onlyWhenInjured && !(character.Health < character.MaxHealth)) return;
    effect->Play();
}
}  // namespace

void HealState::Enter() {
    if (!_healerCharacter) _healerCharacter = dynamic_cast<HealerCharacter*>(_character);
    StartAttackClip(nullptr, [this] { OnCompleted(); });
    Character* target = _character->TargetCharacter.Get();
    // Only a heal begun on a full target may switch in FixedUpdate; one begun on an injured target
    // keeps it until the clip completes, even once it is full.
    _isTargetCharacterFullHPatEnter = target && target->Health == target->MaxHealth;
}

void HealState::Exit() {
    _isTargetCharacterFullHPatEnter = false;
    StopAttackClip(ClipExit::Rewind);
}

void HealState::FixedUpdate() {
    Character* target = _character->TargetCharacter.Get();
    if (!target || target->IsDead) {
        _stateController->SetState<IdleState>();
        return;
    }
    if (_isTargetCharacterFullHPatEnter && target->Health == target->MaxHealth) {
        if (Character* injured = Util::GetLowestHpCharacterBelowMaxHP(Position(), HomeCharacters(),
                                                                      Util::RICOCHET_SQR_DISTANCE)) {
            _character->TargetCharacter = injured;
            target = injured;
            _stateController->SetState<MoveState>();
        }
    }
    auto* movable = dynamic_cast<MovableCharacter*>(target);
    if (!movable || _character->IsDead) return;
    ShowHealEffect(*movable, true);
    // Power 100 at attack speed 1.5 over a 0.02 s step would restore 3.
    Heal(*target, _character->AttackPower *
                      BigAmount(static_cast<double>(Time::FIXED_DELTA_TIME) * _character->AttackSpeed));
}

void HealState::OnCompleted() {
    Log::Info(COMPLETED_LOG);
    Character* target = _character->TargetCharacter.Get();
    if (target && !target->IsDead && target->Health < target->MaxHealth) return;
    _stateController->SetState<IdleState>();
}

void HealState::Tick() {
    auto* healer = _healerCharacter;
    if (!healer || !healer->IsHome || !healer->IsTeamHealActivated || healer->IsDead) return;
    for (const auto& entry : HomeCharacters()) {
        auto* teammate = dynamic_cast<MovableCharacter*>(entry.Get());
        // Also skips destroyed teammates, whose handles read as null.
        if (!teammate) continue;
        ShowHealEffect(*teammate, false);
        // A power of 0.2 gives a teammate with 500 MaxHealth 100 health.
        Heal(*teammate, BigAmount(healer->TeamHealPower) * teammate->MaxHealth);
    }
    // Lets HealerCharacter start counting towards the next charge.
    healer->IsTeamHealActivated = false;
}
