#pragma once
// A handle to a timed callback or routine started by a component. Cancelling it (or destroying
// the component that started it) stops it; a handle outliving its timer is harmless.

#include <memory>

struct TimerState {
    bool Cancelled = false;
    bool Finished = false;
};

class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<TimerState> state) : _state(std::move(state)) {}

    /// True while the timer is waiting or the routine still has steps to run.
    bool IsPending() const { return _state && !_state->Cancelled && !_state->Finished; }
    void Cancel() {
        if (_state) _state->Cancelled = true;
    }

private:
    std::shared_ptr<TimerState> _state;
};
