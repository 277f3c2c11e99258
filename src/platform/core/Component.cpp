/*
 * Pairs OnEnable with OnDisable through _enabledCalled, and registers timers under the component's
 * token, so that one call can cancel them together.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/TimerManager.h"

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive object only the flag changes here; GameObject::RefreshActiveInHierarchy reads
    // it and calls OnEnable once the object becomes active.
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || _destroyed) return;
    if (enabled && !_enabledCalled) {
        _enabledCalled = true;
        OnEnable();
    } else if (!enabled && _enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

TimerHandle Component::Delay(float seconds, std::function<void()> callback) {
    return TimerManager::Add(Token(), seconds, [cb = std::move(callback)]() {
        cb();
        // A negative wait ends the routine, which is what makes the callback run once.
        return -1.0f;
    });
}

TimerHandle Component::StartRoutine(float firstDelay, std::function<float()> step) {
    return TimerManager::Add(Token(), firstDelay, std::move(step));
}

void Component::CancelAllTimers() {
    TimerManager::CancelOwnedBy(Token().get());
}
