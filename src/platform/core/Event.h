#pragma once
// A multicast signal. Handlers run synchronously in subscription order. A handler may subscribe
// or unsubscribe anything (itself included) while the event is being raised: handlers added
// during a raise first run on the next raise, handlers removed during a raise that have not run
// yet are skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Subscription.h"

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds `handler` at the end of the list; it stays until the returned subscription ends.
    Subscription Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->Fn = std::move(handler);
        _state->Slots.push_back(slot);
        std::weak_ptr<State> weakState = _state;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto state = weakState.lock();
            auto s = weakSlot.lock();
            if (!state || !s || s->Removed) return;
            s->Removed = true;
            if (state->Raising == 0) state->Compact();
        });
    }

    /// Calls every current handler in subscription order.
    void Raise(Args... args) const {
        auto state = _state;  // keeps the list alive if a handler destroys the owner
        const size_t count = state->Slots.size();
        ++state->Raising;
        for (size_t i = 0; i < count && i < state->Slots.size(); ++i) {
            std::shared_ptr<Slot> slot = state->Slots[i];
            if (!slot->Removed) slot->Fn(args...);
        }
        if (--state->Raising == 0) state->Compact();
    }

    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& s : _state->Slots) n += s->Removed ? 0 : 1;
        return n;
    }

private:
    struct Slot {
        Handler Fn;
        bool Removed = false;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> Slots;
        int Raising = 0;
        void Compact() {
            std::erase_if(Slots, [](const std::shared_ptr<Slot>& s) { return s->Removed; });
        }
    };
    std::shared_ptr<State> _state;
};
