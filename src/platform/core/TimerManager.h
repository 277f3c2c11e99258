#pragma once
// Timed callbacks and routines, each owned by a component: they fire in the frame's timer phase
// and are dropped once their owner is destroyed or they are cancelled.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/TimerHandle.h"

struct ObjectToken;

class TimerManager {
public:
    static TimerHandle Add(const std::shared_ptr<ObjectToken>& owner, float delay,
                           std::function<float()> step);
    static void CancelOwnedBy(const ObjectToken* owner);
    /// Runs what is due at the current engine time.
    static void Tick();
    static size_t Count();
    static void Reset();
};
