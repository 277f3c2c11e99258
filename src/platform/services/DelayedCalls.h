#pragma once
// Answers a stand-in service owes the game, each due after a delay of engine time and run, in
// order, by the stand-in's `Poll` on the main thread. Answers queued while polling wait for the
// next poll.

#include <functional>
#include <vector>

class DelayedCalls {
public:
    /// Runs `call` at the first poll at least `seconds` (clamped to 0) from now.
    void After(float seconds, std::function<void()> call);
    void Poll();
    bool Empty() const { return _pending.empty(); }
    void Clear() { _pending.clear(); }

private:
    struct Pending {
        double Due;
        std::function<void()> Call;
    };
    std::vector<Pending> _pending;
};
