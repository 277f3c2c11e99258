#pragma once
// A behaviour attached to a game object. The engine calls the lifecycle hooks: Awake when the
// component is added, Start before its first Update, Update every frame, FixedUpdate every fixed
// step (0.02 s), OnDestroy when its object is destroyed, OnEnable/OnDisable when it becomes
// active or inactive, OnApplicationFocus when the app gains or loses focus, and OnSpawn/OnDespawn
// when a pool hands its object out or takes it back. Timers started here die with the component.

#include <functional>

#include "platform/core/Object.h"
#include "platform/core/TimerHandle.h"

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform& GetTransform() const;

    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnSpawn() {}
    virtual void OnDespawn() {}

    /// Calls `callback` once after `seconds` of engine time.
    TimerHandle Delay(float seconds, std::function<void()> callback);
    /// A routine: `step` runs after `firstDelay` seconds and returns the seconds to wait before
    /// it runs again, or a negative number to end.
    TimerHandle StartRoutine(float firstDelay, std::function<float()> step);
    /// Cancels every timer and routine this component started.
    void CancelAllTimers();

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool _destroyed = false;
    // Whether the class declares its own Update / FixedUpdate, settled by `AddComponent` from the
    // type: only those components are walked every frame / every fixed step.
    int _classIndex = -1;  // the class AddComponent made (ComponentClasses::IndexOf), for typed lookups
    bool _wantsUpdate = true;
    bool _wantsFixedUpdate = true;
};
