/*
 * Gives the concrete states their shared movement, targeting and attack clip handling, all acting
 * on the one character the state was built with. Missing parts such as the body, animator, field
 * or unit data are tolerated, and each helper then does nothing or returns a neutral value.
 * StartAttackClip and StopAttackClip form a pair: the first takes the two event subscriptions that
 * the second drops, so a state that starts the clip on entry must stop it on exit.
 */
#include "combat/State.h"

#include "combat/AttackState.h"
#include "platform/anim/Animator.h"

#include <cmath>

#include "combat/Battlefield.h"
#include "combat/MovableCharacter.h"
#include "combat/Util.h"
#include "economy/GameUtilities.h"
#include "economy/UnitData.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/time/Time.h"

namespace {
// One list is shared by all callers, so it is cleared on every call in case an earlier caller
// added to the reference it got.
CharacterList& NoCharacters() {
    static CharacterList empty;
    empty.clear();
    return empty;
}
}  // namespace

void State::PushToward(const Character& target) {
    auto* body = _character->Rigidbody;
    if (!body) return;
    Vector3 direction = (target.GetTransform().Position() - Position()).Normalized();
    // Speed is measured in any direction, so a body knocked sideways at full speed gets no push
    // either. The force grows with the square root of MoveSpeed: 4 gives a force of 2, 9 gives 3.
    if (_character->MoveSpeed > static_cast<double>(body->Velocity().Magnitude()))
        body->AddForce(direction.XY() * std::sqrt(static_cast<float>(_character->MoveSpeed)));
}

Quaternion State::TurnToward(const Character& target, float maxDegrees) {
    Quaternion facing = Util::GetFacing(Position(), target.GetTransform().Position());
    Quaternion turned = Util::TurnStep(_character->GetTransform().Rotation(), facing, maxDegrees);
    // Through the body, so the physics world sees a smooth turn. A body with frozen rotation (every
    // character's round body) is never turned by the simulation, so it is turned by its transform:
    // the body's rotation move would also hold back the step's push.
    if (auto* body = _character->Rigidbody; body && !body->FreezeRotation())
        body->MoveRotation(turned.EulerZ());
    else
        _character->GetTransform().SetRotation(turned);
    // The full facing is returned, not the partial turn, so the caller can measure how far the
    // character still has to go.
    return facing;
}

// A RotateSpeed of 2 gives 600 degrees per second, scaled here to one fixed step. Without unit
// data the result is 0 and the character does not turn.
float State::GenericTurnDegrees() const {
    float rotateSpeed = _character->UnitData ? _character->UnitData->RotateSpeed : 0.0f;
    return rotateSpeed * 300.0f * Time::FIXED_DELTA_TIME;
}

// Not a pure query: on success a dungeon enemy is put on the enemy layer, so call it only when an
// attack may really follow. Without a field a dungeon enemy is refused.
bool State::MayEngage() {
    if (!_character->IsDungeonEnemy) return true;
    const Battlefield* field = _character->Field();
    if (!field) return false;
    const FieldView view = field->VisibleField();
    if (!GameUtilities::IsDungeonEnemyInsideCamera(Position().XY(), RadiusOf(*_character),
                                                   view.BottomLeft.XY(), view.BottomRight.XY(),
                                                   view.TopLeft.XY()))
        return false;
    _character->GetGameObject()->Layer = PhysicsLayers::ENEMY;
    return true;
}

CharacterList& State::Opposites() const {
    Battlefield* field = _character->Field();
    if (!field) return NoCharacters();
    return field->GetOppositeCharacters(_character->IsHome);
}

CharacterList& State::HomeCharacters() const {
    Battlefield* field = _character->Field();
    if (!field) return NoCharacters();
    return field->GetHomeCharacters();
}

Vector3 State::Position() const {
    return _character->GetTransform().Position();
}

float State::RadiusOf(const Character& character) {
    return character.UnitData ? character.UnitData->Radius : 0.0f;
}

void State::StartAttackClip(std::function<void()> onHit, std::function<void()> onCompleted) {
    // Assigning replaces an earlier subscription, and an empty callback becomes one that does
    // nothing, so raising the event never calls an empty function.
    _attackHit = _character->AttackAnimationHit.Subscribe(onHit ? std::move(onHit) : [] {});
    _attackCompleted =
        _character->AttackAnimationCompleted.Subscribe(onCompleted ? std::move(onCompleted) : [] {});
    if (auto* animator = _character->Animator) {
        animator->Speed = static_cast<float>(_character->AttackSpeed);
        animator->Play(AttackState::KEY_NAME, 0, 0.0f);
    }
}

void State::StopAttackClip(ClipExit exit) {
    if (auto* animator = _character->Animator; animator && exit != ClipExit::KeepPlaying) {
        animator->Speed = 0.0f;
        if (exit == ClipExit::Rewind) {
            animator->Rebind();
            // A zero-length update applies the rebound pose now; with the speed at 0 the clip
            // would not advance by itself.
            animator->Update(0.0f);
        }
    }
    // Dropped for every exit kind, even KeepPlaying, so a clip that runs on can no longer call
    // into a state that was left.
    _attackHit.Reset();
    _attackCompleted.Reset();
}
