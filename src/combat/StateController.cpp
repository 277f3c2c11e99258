/*
 * Runs a character's behaviour as a state machine whose states are built lazily from a table, once
 * the character component can be found. Activation only gates the per-frame and physics calls;
 * SetState works while inactive too. States switch through SetState, often from inside their own
 * callbacks, so the current state can change during any forwarded call.
 */
#include "combat/StateController.h"

#include <string>

#include "combat/IdleState.h"
#include "combat/MovableCharacter.h"
#include "combat/PauseState.h"
#include "combat/State.h"
#include "combat/StateTable.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

void StateController::Awake() {
    EnsureBuilt();
}

bool StateController::EnsureBuilt() {
    if (_built) return true;
    _character = GetGameObject() ? GetGameObject()->GetComponent<MovableCharacter>() : nullptr;
    if (!_character) return false;
    // Set before Fill runs, so a lookup made while filling returns early here instead of filling
    // again. The character is found first because Register passes it to each new state.
    _built = true;
    if (_table && _table->Fill) _table->Fill(*this);
    return true;
}

void StateController::SetTable(const StateTable& table) {
    _table = &table;
    // Cleared first, since it points into States. The old state gets no Exit call, and the table
    // is kept by address, so it must outlive its use here.
    _currentState = nullptr;
    States.clear();
    _built = false;
    EnsureBuilt();
}

State* StateController::FindState(std::type_index key) {
    EnsureBuilt();
    for (auto& [k, state] : States)
        if (k == key) return state.get();
    return nullptr;
}

void StateController::SetState(std::type_index key, const char* keyName) {
    State* next = FindState(key);
    if (!next) {
        Log::Warning(std::string("State controller on ") + (GetGameObject() ? GetGameObject()->Name : "?") +
                     " has no state " + keyName);
        return;
    }
    if (_currentState) _currentState->Exit();
    // Updated before Enter so that Enter may itself call SetState: the nested call then exits this
    // state and its choice stands.
    _currentState = next;
    StateSerialized = keyName;
    _currentState->Enter();
}

void StateController::Activate() {
    EnsureBuilt();
    _isActive = true;
}

void StateController::Deactivate() {
    _isActive = false;
    for (auto& [key, state] : States) state->ResetState();
}

void StateController::EnterIdleState() {
    SetState<IdleState>();
}

void StateController::EnterPauseState() {
    SetState<PauseState>();
}

void StateController::Update() {
    if (!_isActive || !EnsureBuilt()) return;
    if (_currentState) _currentState->Update();
    _timeElapsed += Time::DeltaTime();
    if (_timeElapsed >= _tickTime) {
        // Subtracting keeps the remainder: with a 0.5 tick, 0.6 elapsed leaves 0.1 for the next
        // one. At most one tick runs per frame, so a long frame's backlog is spread over later
        // frames.
        _timeElapsed -= _tickTime;
        if (_currentState) _currentState->Tick();
    }
}

void StateController::FixedUpdate() {
    if (!_isActive || !_currentState) return;
    _currentState->FixedUpdate();
}
