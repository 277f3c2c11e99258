#pragma once
// Keeps one purchase from being paid twice by a double tap: a tap within WINDOW seconds of the
// last accepted one is ignored. Held-button repeats do not go through it.

#include "platform/time/Time.h"

class DoubleTapGuard {
public:
    /// Seconds after an accepted tap during which another tap is ignored.
    static constexpr double WINDOW = 0.25;

    /// True when the tap counts (and starts a new window).
    bool Accept() {
        const double now = Time::TimeSinceStart();
        // A clock that went back (a new engine in tests) starts afresh.
        if (_last >= 0.0 && now >= _last && now - _last < WINDOW) return false;
        _last = now;
        return true;
    }
    void Reset() { _last = -1.0; }

private:
    double _last = -1.0;
};
