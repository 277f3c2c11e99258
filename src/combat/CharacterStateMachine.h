#pragma once
// What a character needs of the behaviour driver on its object: switching it on and off and
// sending it to the idle or the pause state. The state controllers implement it.

class CharacterStateMachine {
public:
    virtual ~CharacterStateMachine() = default;

    /// Frame, tick and physics calls reach the current state from now on.
    virtual void Activate() = 0;
    /// Stops forwarding and resets every state; the current state is not exited.
    virtual void Deactivate() = 0;
    /// Changes to the state registered under the idle key (exit and enter run even if current).
    virtual void EnterIdleState() = 0;
    /// Changes to the state registered under the pause key.
    virtual void EnterPauseState() = 0;
};
