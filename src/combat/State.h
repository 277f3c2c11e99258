#pragma once
// Base of every behaviour state. A state acts on one movable character on behalf of its driver;
// the driver forwards Enter/Exit on transitions and the frame, tick and physics-step calls while
// it is current. The helpers below are the moves most states share: push toward a target and turn.

#include "combat/CharacterList.h"
#include "platform/core/Subscription.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <functional>

class Character;
class MovableCharacter;
class StateController;

class State {
public:
    State(StateController* stateController, MovableCharacter* character)
        : _stateController(stateController), _character(character) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void Enter() = 0;
    /// Every tick of the driver (0.5 s of game time by default).
    virtual void Tick() = 0;
    virtual void Exit() = 0;
    /// Every frame while current.
    virtual void Update() {}
    /// Every fixed physics step while current.
    virtual void FixedUpdate() {}
    /// The driver was deactivated (run failed, or the character went back to the pool).
    virtual void ResetState() {}

protected:
    /// Adds the continuous push toward `target` while the body is slower than its move speed.
    void PushToward(const Character& target);
    /// One turn step of the character's body toward facing `target`, at most `maxDegrees`;
    /// returns the facing aimed at.
    Quaternion TurnToward(const Character& target, float maxDegrees);
    /// The generic turn rate: the unit's rotate speed x 300 per second.
    float GenericTurnDegrees() const;
    /// True when a dungeon enemy may attack from where it stands (always true for others);
    /// a dungeon enemy that may moves to the enemy layer.
    bool MayEngage();
    /// The live list of the other side (empty without a spawn controller).
    CharacterList& Opposites() const;
    /// The live list of the home side.
    CharacterList& HomeCharacters() const;
    Vector3 Position() const;
    /// The unit's body radius (0 without a data record).
    static float RadiusOf(const Character& character);

    /// How an attack state leaves the attack clip.
    enum class ClipExit {
        KeepPlaying,  ///< the clip runs on (a wizard's cast finishes its swing)
        Stop,         ///< the clip halts where it is
        Rewind,       ///< the clip halts and the visuals go back to their bind pose
    };
    /// Listens to the attack clip's hit and completion events and plays the clip from its start
    /// at the character's attack speed.
    void StartAttackClip(std::function<void()> onHit, std::function<void()> onCompleted);
    /// Stops listening to the clip's events and leaves the clip as `exit` says.
    void StopAttackClip(ClipExit exit);

    StateController* _stateController;
    MovableCharacter* _character;

private:
    Subscription _attackHit;
    Subscription _attackCompleted;
};
