/*
 * Drives tweens through simulated time and checks the values their setters write. A test builds a
 * tween or sequence with its easing, loops and callbacks, advances the clock with Seconds or
 * Frames, and then reads locals that the lambdas captured by reference, so those locals must
 * outlive the tweens' use of them. Easing functions and AnimationCurve need no clock and are
 * checked by direct calls.
 */
#include "TestSupport.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tweens.h"

class TweenTest : public EngineTest {};

TEST_F(TweenTest, ValueReachesTargetAndCompletesOnce) {
    float v = 0.0f;
    int completed = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    // 0.25 s of a 0.5 s linear tween is half-way. The tolerance of 0.05 equals 25 ms of this
    // tween, which leaves room for time advancing in whole frames.
    Seconds(0.25f);
    EXPECT_NEAR(v, 0.5f, 0.05f);
    // The total of 0.75 s runs past the 0.5 s duration, so the value must stop at the target and
    // the callback must not fire again.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceOrdersAppendJoinInsertAndCallbacks) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> events;
    auto seq = Tweens::Sequence();
    // Resulting timeline: a runs from 0 to 1 s and b joins it from 0 to 0.5 s; the interval fills
    // 1 to 1.5 s, where the callback fires. Insert takes an absolute time, so c runs from 0.25 to
    // 0.5 s.
    seq.Append(Tweens::FromTo(0, 1, 1.0f, [&](float x) { a = x; }).SetEase(Ease::Linear))
        .Join(Tweens::FromTo(0, 2, 0.5f, [&](float x) { b = x; }).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("after interval"); })
        .Insert(0.25f, Tweens::FromTo(0, 4, 0.25f, [&](float x) { c = x; }).SetEase(Ease::Linear));
    seq.OnComplete([&] { events.push_back("done"); });
    Frames(1);  // a tween starts moving on the frame after it was made
    Seconds(0.5f);
    // At about 0.5 s a is still moving and needs a tolerance, while b and c have ended and must
    // hold their exact targets.
    EXPECT_NEAR(a, 0.5f, 0.04f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_FLOAT_EQ(c, 4.0f);
    EXPECT_TRUE(events.empty());
    Seconds(1.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"after interval", "done"}));
}

TEST_F(TweenTest, YoyoLoopsReturnToStart) {
    float v = 1.0f;
    int completed = 0;
    // The start value comes from the getter, here 1.0. Two yoyo loops are one trip out and one
    // back, 0.24 s in all, and completion fires once for the pair.
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.02f, 0.12f)
        .SetEase(Ease::OutQuad)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completed; });
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        peak = std::max(peak, v);
    }
    // No frame has to land exactly on the turning point, so the peak may miss 1.02 by a tenth of
    // the 0.02 travel.
    EXPECT_NEAR(peak, 1.02f, 0.002f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartLoopsJumpBackEachLoop) {
    float v = 0;
    int loopsSeen = 0;
    float last = 0;
    Tweens::FromTo(0, 1, 0.5f,
                   [&](float x) {
                       // Within a linear loop the value only rises, so a drop marks a restart.
                       // Three loops have two such boundaries.
                       if (x < last) ++loopsSeen;
                       last = x;
                       v = x;
                   })
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Restart);
    Seconds(2.0f);
    EXPECT_EQ(loopsSeen, 2);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    float v = 0;
    int completed = 0;
    auto t = Tweens::FromTo(0, 10, 1.0f, [&](float x) { v = x; }).OnComplete([&] { ++completed; });
    Seconds(0.2f);
    t.Kill(false);
    // Copied after the kill, so any later write by the tween breaks the exact comparison below.
    float frozen = v;
    Seconds(1.0f);
    EXPECT_EQ(v, frozen);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());

    auto u = Tweens::FromTo(0, 10, 1.0f, [&](float x) { v = x; }).OnComplete([&] { ++completed; });
    Seconds(0.2f);
    // Kill(true) jumps to the end value and runs the callback. The first tween left the counter at
    // 0, so the 1 comes from this one.
    u.Kill(true);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KilledSequenceStopsItsChildren) {
    float v = 0;
    auto seq = Tweens::Sequence();
    seq.Append(Tweens::FromTo(0, 1, 1.0f, [&](float x) { v = x; }));
    Seconds(0.3f);
    seq.Kill();
    float frozen = v;
    Seconds(1.0f);
    EXPECT_EQ(v, frozen);
}

TEST_F(TweenTest, TargetDestroyedKillsTweenAndPunchReturnsToStart) {
    auto* go = GameObject::Create("t");
    auto* other = GameObject::Create("o");
    Tweens::Scale(go->GetTransform(), 3.0f, 1.0f);
    // This target survives: the punch plays out its 0.5 s and must give back scale 1, not 1.2.
    Tweens::PunchScale(other->GetTransform(), {0.2f, 0.2f, 0}, 0.5f);
    Seconds(0.1f);
    GameObject::Destroy(go);
    Seconds(1.0f);  // no access to the destroyed transform (ASan would tell)
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    EXPECT_NEAR(other->GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST(Ease, EndsAreFixed) {
    for (Ease e :
         {Ease::Default, Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::OutBack, Ease::InOutSine}) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
    EXPECT_FLOAT_EQ(Evaluate(Ease::Default, 0.5f), Evaluate(Ease::OutQuad, 0.5f));
}

TEST(AnimationCurveTest, KeysAreJoinedSmoothlyAndHeldBeyondTheEnds) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f) << "no keys";
    const AnimationCurve line = AnimationCurve::Linear();
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
    const AnimationCurve slow = AnimationCurve::EaseBetween(0.3f, 2.2f);
    EXPECT_EQ(slow.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(slow.Evaluate(2.0f), 1.0f);
    EXPECT_LT(slow.Evaluate(0.5f), 0.5f) << "a slow end spends most of the time late";
    // Sampling in steps of 0.01 catches a curve that overshoots or dips between its keys.
    float previous = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        const float v = slow.Evaluate(static_cast<float>(i) / 100.0f);
        EXPECT_GE(v, previous) << i;
        previous = v;
    }
    // Keys given out of order are sorted; the slope on each side is the key's own.
    const AnimationCurve steps({{1.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    // Flat slopes make the curve symmetric, so the middle of 0 and 2 is 1. Near the start a cubic
    // gives 2 × (3 × 0.01² − 2 × 0.01³), about 0.0006, where a straight line would give 0.02 and
    // fail.
    EXPECT_NEAR(steps.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(steps.Evaluate(0.01f), 0.0f, 1e-3f);
}
