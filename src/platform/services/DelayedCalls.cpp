/*
 * Holds callbacks with absolute engine-time deadlines and, on each poll, takes the due ones out of
 * the queue before running them in deadline order, so a callback can queue more without disturbing
 * the loop.
 */
#include "platform/services/DelayedCalls.h"

#include <algorithm>
#include <iterator>

#include "platform/time/Time.h"

void DelayedCalls::After(float seconds, std::function<void()> call) {
    _pending.push_back(
        {Time::TimeSinceStart() + static_cast<double>(std::max(0.0f, seconds)), std::move(call)});
}

void DelayedCalls::Poll() {
    // The tiny slack lets a deadline equal to the current time count as due despite rounding.
    const double now = Time::TimeSinceStart() + 1e-9;
    auto split = std::stable_partition(_pending.begin(), _pending.end(),
                                       [now](const Pending& p) { return p.Due > now; });
    std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(_pending.end()));
    _pending.erase(split, _pending.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
    for (auto& p : due) p.Call();
}
