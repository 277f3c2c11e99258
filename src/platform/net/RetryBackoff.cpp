#include "platform/net/RetryBackoff.h"

#include <algorithm>
#include <cmath>

#include "platform/random/Random.h"

RetryBackoff::RetryBackoff(double firstSeconds, double capSeconds) {
    Configure(firstSeconds, capSeconds);
}

void RetryBackoff::Configure(double firstSeconds, double capSeconds) {
    _first = std::max(firstSeconds, 0.0);
    _cap = std::max(capSeconds, _first);
}

double RetryBackoff::Failed(double now) {
    ++_failures;
    double wait = _first;
    if (_failures > 1) {
        // Seeded only once something fails twice, so a run without that draws nothing from the engine.
        if (_state == 0) _state = Random::DeriveSeed() | 1u;
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        const double unit = static_cast<double>(_state >> 11) / 9007199254740992.0;  // [0, 1)
        const double ceiling = std::min(_cap, _first * std::ldexp(1.0, std::min(_failures - 1, 60)));
        wait = std::max(_first, ceiling / 2.0 + unit * ceiling / 2.0);
    }
    _nextAt = now + wait;
    return wait;
}

void RetryBackoff::Succeeded() {
    _failures = 0;
    _nextAt = 0.0;
}
