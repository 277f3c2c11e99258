#pragma once
// The RAII handle of one event subscription. Keep it as a member: when the subscriber is
// destroyed, the subscription ends with it, so an event never calls into a dead object.

#include <functional>
#include <utility>

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : _unsubscribe(std::move(unsubscribe)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : _unsubscribe(std::exchange(o._unsubscribe, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _unsubscribe = std::exchange(o._unsubscribe, nullptr);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    /// Ends the subscription now; safe to call more than once.
    void Reset() {
        if (_unsubscribe) std::exchange(_unsubscribe, nullptr)();
    }
    bool IsActive() const { return static_cast<bool>(_unsubscribe); }
    /// Lets go without ending the subscription: the handler then lives as long as the event.
    /// Only for events owned by an object that dies with the subscriber (a widget's own button).
    void Release() { _unsubscribe = nullptr; }

private:
    std::function<void()> _unsubscribe;
};
