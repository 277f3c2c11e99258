#pragma once
// A running tween or sequence. Tweens advance with the engine's frame time in the tween phase of
// the frame. A tween may have a target object: when that object is destroyed the tween is killed
// without completing. Handles keep a tween readable after it ended (IsActive turns false).

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"

struct ObjectToken;
class Object;

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    virtual ~Tween() = default;

    // Settings (before or right after creation).
    float Duration = 0.0f;
    float StartDelay = 0.0f;
    Ease EaseType = Ease::Default;
    int Loops = 1;  // -1 loops forever
    LoopType Loop = LoopType::Restart;
    std::function<void()> OnCompleteCallback;
    std::function<void()> OnUpdateCallback;
    std::function<void()> OnKillCallback;
    std::shared_ptr<ObjectToken> TargetToken;

    bool IsActive() const { return !_killed && !_completed; }
    bool IsComplete() const { return _completed; }
    bool IsKilled() const { return _killed; }
    /// Duration of all loops (infinite loops count one).
    float TotalDuration() const { return Duration * static_cast<float>(Loops < 0 ? 1 : Loops); }
    float Elapsed() const { return _elapsed; }

    /// Ends the tween. With `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);

    // Engine side.
    /// Advances by `dt`; returns false once the tween has ended.
    bool Advance(float dt);
    /// Puts the tween at `t` seconds past its delay (loops and yoyo applied).
    void Goto(float t);
    bool TargetDead() const;
    bool InSequence = false;

protected:
    /// Reads start values when the tween first plays.
    virtual void Capture() {}
    /// Applies eased progress `p` (0..1 within a loop, after yoyo mirroring).
    virtual void Apply(float p) = 0;
    /// Local time within a sequence, for sequences that lay out children.
    virtual void ApplyTime(float loopTime, bool forward);
    bool _captured = false;

private:
    void Finish();
    float _elapsed = 0.0f;
    float _lastLoopTime = -1.0f;
    bool _killed = false;
    bool _completed = false;
    bool _firstTick = true;
};

/// A tween that drives one value of type T from a start to an end.
template <class T>
class ValueTween : public Tween {
public:
    std::function<T()> Getter;  // read on first play when no explicit start was given
    std::function<void(const T&)> Setter;
    T From{};
    T To{};
    bool HasFrom = false;
    std::function<T(const T&, const T&, float)> Lerp;

protected:
    void Capture() override {
        if (!HasFrom && Getter) From = Getter();
        HasFrom = true;
    }
    void Apply(float p) override {
        if (Setter) Setter(Lerp(From, To, p));
    }
};
