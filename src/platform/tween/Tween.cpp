/*
 * Steps a tween through its delay, loops and easing. Advance adds frame time and calls Goto, which
 * captures start values once and works out the loop and direction; ApplyTime turns that into eased
 * progress for Apply. A tween ends once, either completed through Finish or killed.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/core/Object.h"

bool Tween::TargetDead() const {
    return TargetToken && TargetToken->Target == nullptr;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        Goto(Loops < 0 ? Duration : TotalDuration());
        Finish();
        return;
    }
    _killed = true;
    if (OnKillCallback) {
        auto cb = OnKillCallback;
        cb();
    }
}

bool Tween::Advance(float dt) {
    if (!IsActive()) return false;
    if (TargetDead()) {
        // Neither OnKill nor OnComplete runs when the target is gone.
        _killed = true;
        return false;
    }
    // A tween made during this frame starts from its first value and moves from the next frame on.
    if (_firstTick) {
        _firstTick = false;
        dt = 0.0f;
    }
    _elapsed += dt;
    float t = _elapsed - StartDelay;
    // Nothing is captured during the delay, so start values are read when it is over.
    if (t < 0.0f) return true;
    if (Loops >= 0 && t >= TotalDuration()) {
        Goto(TotalDuration());
        Finish();
        return false;
    }
    Goto(t);
    if (OnUpdateCallback) OnUpdateCallback();
    // The update callback may have killed the tween.
    return IsActive();
}

void Tween::Goto(float t) {
    if (!_captured) {
        Capture();
        _captured = true;
    }
    int loopIndex = 0;
    float local = 0.0f;
    if (Duration <= 0.0f) {
        loopIndex = Loops > 0 ? Loops - 1 : 0;
    } else {
        loopIndex = static_cast<int>(std::floor(t / Duration));
        local = t - static_cast<float>(loopIndex) * Duration;
        // The exact end belongs to the last loop: with Duration 2, Loops 3 and t 6, index 3
        // becomes 2 with local time 2, not the start of a fourth loop.
        if (Loops >= 0 && loopIndex >= Loops) {
            loopIndex = Loops - 1;
            local = Duration;
        }
        if (loopIndex < 0) {
            loopIndex = 0;
            local = 0.0f;
        }
    }
    if (Duration <= 0.0f) local = 0.0f;
    // Odd loops of a yoyo run backward: with Duration 2, t 2.5 is 0.5 into loop 1 and gives loop
    // time 1.5.
    const bool forward = !(Loop == LoopType::Yoyo && (loopIndex % 2) == 1);
    float loopTime = forward ? local : Duration - local;
    if (Duration <= 0.0f) loopTime = 0.0f;
    ApplyTime(Duration <= 0.0f ? Duration : loopTime, forward);
    _lastLoopTime = loopTime;
}

void Tween::ApplyTime(float loopTime, bool forward) {
    // Without a length there is nothing to divide by, so the tween jumps to its end, or to its
    // start when the last loop runs backward.
    float p = Duration > 0.0f ? loopTime / Duration : (forward ? 1.0f : 0.0f);
    Apply(Evaluate(EaseType, p));
}

void Tween::Finish() {
    // Set before the callback, so a Kill from inside it does nothing.
    _completed = true;
    if (OnCompleteCallback) {
        auto cb = OnCompleteCallback;  // the callback may drop the last handle to this tween
        cb();
    }
}
