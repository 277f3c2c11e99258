#pragma once
// The behaviour driver of a movable character: owns one state per key, switches between them on
// request, and forwards frame, tick and physics-step calls to the current state while active.
// Which state answers each key comes from the kind's behaviour table (`StateTable`).

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "combat/CharacterStateMachine.h"
#include "platform/core/Component.h"

class MovableCharacter;
class State;
struct StateTable;

class StateController : public Component, public CharacterStateMachine {
public:
    /// Game-time seconds between ticks.
    static constexpr float DEFAULT_TICK_TIME = 0.5f;

    /// Registered states by key, in registration order.
    std::vector<std::pair<std::type_index, std::unique_ptr<State>>> States;
    /// The key name of the current state, for inspection.
    std::string StateSerialized;

    /// Exits the current state (if any) and enters the one registered under `Key`; the same key
    /// again still runs Exit and Enter. A key the controller lacks is logged and ignored.
    template <class Key>
    void SetState() {
        SetState(std::type_index(typeid(Key)), Key::KEY_NAME);
    }
    void SetState(std::type_index key, const char* keyName);
    template <class Key>
    bool HasState() {
        return FindState(std::type_index(typeid(Key))) != nullptr;
    }
    template <class Key>
    State* GetState() {
        return FindState(std::type_index(typeid(Key)));
    }

    State* CurrentState() const { return _currentState; }
    bool IsActive() const { return _isActive; }
    float TickTime() const { return _tickTime; }
    void SetTickTime(float seconds) { _tickTime = seconds; }

    void Activate() override;
    /// Stops forwarding and resets every state; the current state is not exited.
    void Deactivate() override;
    void EnterIdleState() override;
    void EnterPauseState() override;

    /// Takes the kind's behaviour table and builds its states (again, when it had some).
    void SetTable(const StateTable& table);
    const StateTable* Table() const { return _table; }

    /// Registers `S` as the state answering key `Key` (behaviour tables call it).
    template <class Key, class S>
    void Register() {
        States.emplace_back(std::type_index(typeid(Key)), std::make_unique<S>(this, _character));
    }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

protected:
    MovableCharacter* Character() const { return _character; }

private:
    State* FindState(std::type_index key);
    /// Builds the map once the character component is on the object.
    bool EnsureBuilt();

    const StateTable* _table = nullptr;
    MovableCharacter* _character = nullptr;
    State* _currentState = nullptr;
    float _timeElapsed = 0.0f;
    float _tickTime = DEFAULT_TICK_TIME;
    bool _isActive = false;
    bool _built = false;
};
