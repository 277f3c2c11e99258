/*
 * Runs component timers on the engine's simulated time, which Seconds and Frames move forward. The
 * tests cover one-shot delays, repeating routines, cancelling, and timers whose owner is
 * destroyed.
 */
#include "TestSupport.h"
#include "platform/core/Component.h"

class TimerTest : public EngineTest {};

TEST_F(TimerTest, DelayFiresOnceAfterItsTime) {
    auto* c = GameObject::Create("t")->AddComponent<Component>();
    int fired = 0;
    double firedAt = 0;
    c->Delay(1.5f, [&] {
        ++fired;
        firedAt = Time::TimeSinceStart();
    });
    Seconds(1.4f);
    EXPECT_EQ(fired, 0);
    Seconds(1.0f);
    EXPECT_EQ(fired, 1);
    // The delay can only fire on a frame, so it may be late by up to one frame of 1/60 second.
    EXPECT_NEAR(firedAt, 1.5, 1.0 / 60 + 1e-6);
}

TEST_F(TimerTest, TimersDieWithTheirComponentOrWhenCancelled) {
    auto* go = GameObject::Create("t");
    auto* c = go->AddComponent<Component>();
    int fired = 0;
    auto handle = c->Delay(1.0f, [&] { ++fired; });
    auto cancelled = c->Delay(0.5f, [&] { ++fired; });
    cancelled.Cancel();
    EXPECT_TRUE(handle.IsPending());
    GameObject::Destroy(go);
    Seconds(2.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(handle.IsPending());
}

TEST_F(TimerTest, RoutineRepeatsUntilItEnds) {
    auto* c = GameObject::Create("t")->AddComponent<Component>();
    std::vector<double> at;
    c->StartRoutine(30.0f, [&] {
        at.push_back(Time::TimeSinceStart());
        // The returned value is the next wait and a negative one ends the routine: calls come near
        // 30, 60 and 90 seconds, though 200 would leave room for six.
        return at.size() < 3 ? 30.0f : -1.0f;
    });
    Seconds(200.0f, 0.25f);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 30.0, 0.26);
    EXPECT_NEAR(at[2], 90.0, 0.26);
}

TEST_F(TimerTest, CallbackMayStartAnotherTimer) {
    auto* c = GameObject::Create("t")->AddComponent<Component>();
    int chain = 0;
    std::function<void()> again = [&] {
        // The function captures itself by reference, so it must outlive the timers it starts.
        if (++chain < 3) c->Delay(0.0f, again);
    };
    c->Delay(0.1f, again);
    Frames(20);
    EXPECT_EQ(chain, 3);
}
