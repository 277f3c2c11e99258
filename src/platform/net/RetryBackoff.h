#pragma once
// When to try a failed request again: the first wait is the shortest, then it doubles after each
// failure in a row, up to a cap, each wait drawn between half and all of that ("equal jitter", never
// below the first), so many devices that lost the network together do not all come back at the
// same moment. A success starts over.

#include <cstdint>

class RetryBackoff {
public:
    /// `firstSeconds`: the wait after one failure; `capSeconds`: the longest wait ever.
    explicit RetryBackoff(double firstSeconds = 2.0, double capSeconds = 300.0);

    /// New bounds for the waits to come (the failures so far still count).
    void Configure(double firstSeconds, double capSeconds);
    /// A try failed at `now` (seconds on any clock the caller keeps): the wait until the next try.
    double Failed(double now);
    /// A try succeeded: the next failure waits the shortest again.
    void Succeeded();
    /// Whether a try may go at `now`: always before a failure, else once its wait has passed.
    bool IsDue(double now) const { return _failures == 0 || now >= _nextAt; }
    int Failures() const { return _failures; }
    double NextAt() const { return _nextAt; }

private:
    double _first = 0.0;
    double _cap = 0.0;
    int _failures = 0;
    double _nextAt = 0.0;
    std::uint64_t _state = 0;  // the jitter's own generator, seeded from the engine's at the first failure
};
