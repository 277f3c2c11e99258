/*
 * Checks how Event ties handlers to the Subscription handles that Subscribe returns. A
 * registration lasts until its handle is reset or destroyed, and Raise calls the registered
 * handlers in subscription order. Handles may be moved, may outlive the event, and may be reset or
 * created while a raise is running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"

TEST(Event, RaisesInSubscriptionOrderAndStopsWhenSubscriptionEnds) {
    Event<int> e;
    std::vector<std::string> calls;
    auto a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        auto b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        e.Raise(1);
    }
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, HandlersMaySubscribeAndUnsubscribeDuringRaise) {
    Event<> e;
    std::vector<std::string> calls;
    Subscription self, second, late;
    self = e.Subscribe([&] {
        calls.push_back("self");
        self.Reset();  // removes itself while running
        late = e.Subscribe([&] { calls.push_back("late"); });
    });
    Subscription killer = e.Subscribe([&] {
        calls.push_back("killer");
        second.Reset();  // removes one that has not run yet
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    // The late handler joined during this raise and waits for the next one; the second was removed
    // before its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "late"}));
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
    }
    s.Reset();
    SUCCEED();
}

TEST(Event, MovedSubscriptionKeepsOneRegistration) {
    Event<> e;
    int calls = 0;
    Subscription a = e.Subscribe([&] { ++calls; });
    Subscription b = std::move(a);
    e.Raise();
    a.Reset();  // the moved-from handle owns nothing
    e.Raise();
    b.Reset();
    e.Raise();
    // The first two raises count, with the handle first moved and then its old owner reset; the
    // third comes after b has let go.
    EXPECT_EQ(calls, 2);
}
