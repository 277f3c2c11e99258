/*
 * Keeps one process-wide list of timed steps and runs the ones that are due. Add ties an entry to
 * its owner's token and returns a handle that shares the entry's state. Cancelling, by handle or
 * by owner, only sets a flag, and the entry leaves the list in a later Tick. A step's return value
 * decides what follows: a negative number ends the timer, any other is the delay until it runs
 * again.
 */
#include "platform/core/TimerManager.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/time/Time.h"

namespace {
struct Timer {
    std::weak_ptr<ObjectToken> Owner;
    // Only compared by address in CancelOwnedBy, never dereferenced, so it may outlast the token.
    const ObjectToken* OwnerKey = nullptr;
    double Due = 0.0;
    std::uint64_t Order = 0;
    std::function<float()> Step;
    std::shared_ptr<TimerState> State;
};
struct Timers {
    std::vector<Timer> List;
    std::uint64_t NextOrder = 0;
};
Timers& G() {
    // Never destroyed: scenes torn down at exit may still cancel their timers.
    static Timers* t = new Timers;
    return *t;
}
bool OwnerAlive(const Timer& t) {
    auto owner = t.Owner.lock();
    return owner && owner->Target != nullptr;
}
}  // namespace

TimerHandle TimerManager::Add(const std::shared_ptr<ObjectToken>& owner, float delay,
                              std::function<float()> step) {
    auto state = std::make_shared<TimerState>();
    Timer t;
    t.Owner = owner;
    t.OwnerKey = owner.get();
    t.Due = Time::TimeSinceStart() + std::max(0.0f, delay);
    t.Order = G().NextOrder++;
    t.Step = std::move(step);
    t.State = state;
    G().List.push_back(std::move(t));
    return TimerHandle(state);
}

void TimerManager::CancelOwnedBy(const ObjectToken* owner) {
    for (auto& t : G().List)
        if (t.OwnerKey == owner) t.State->Cancelled = true;
}

void TimerManager::Tick() {
    auto& g = G();
    // The margin lets a timer run in this frame when rounding leaves its due time a hair above the
    // clock.
    const double now = Time::TimeSinceStart() + 1e-9;
    // Collect what is due now; timers added by callbacks wait for the next frame.
    std::vector<size_t> due;
    for (size_t i = 0; i < g.List.size(); ++i)
        if (!g.List[i].State->Cancelled && g.List[i].Due <= now) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const Timer& x = g.List[a];
        const Timer& y = g.List[b];
        return x.Due != y.Due ? x.Due < y.Due : x.Order < y.Order;
    });
    // Orders are never reused, so they still identify entries if a step calls Reset, where saved
    // indices would point past the end of the list.
    std::vector<std::uint64_t> dueOrders;
    for (size_t i : due) dueOrders.push_back(g.List[i].Order);
    for (std::uint64_t order : dueOrders) {
        auto it =
            std::find_if(g.List.begin(), g.List.end(), [&](const Timer& t) { return t.Order == order; });
        if (it == g.List.end() || it->State->Cancelled) continue;
        if (!OwnerAlive(*it)) {
            it->State->Cancelled = true;
            continue;
        }
        auto step = it->Step;  // the callback may add timers and move the list
        auto state = it->State;
        float next = step();
        it = std::find_if(g.List.begin(), g.List.end(), [&](const Timer& t) { return t.Order == order; });
        if (it == g.List.end()) continue;
        if (next < 0.0f || state->Cancelled) {
            state->Finished = true;
        } else {
            // The delay counts from now, not from the old due time: 0.5 returned at time 10 gives
            // 10.5. A return of 0 waits for the next Tick, because this one's batch is already
            // fixed.
            it->Due = Time::TimeSinceStart() + next;
        }
    }
    std::erase_if(g.List,
                  [](const Timer& t) { return t.State->Cancelled || t.State->Finished || !OwnerAlive(t); });
}

size_t TimerManager::Count() {
    return G().List.size();
}

void TimerManager::Reset() {
    for (auto& t : G().List) t.State->Cancelled = true;
    G().List.clear();
}
