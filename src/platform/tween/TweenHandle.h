#pragma once
// What callers hold of a tween: fluent settings, kill, and whether it still runs. A default
// handle refers to nothing and reads as inactive.

#include <functional>
#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class Object;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : _tween(std::move(tween)) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnKill(std::function<void()> callback);
    /// Kills the tween without completing when `target` is destroyed.
    TweenHandle& SetTarget(const Object& target);

    void Kill(bool complete = false);
    bool IsActive() const { return _tween && _tween->IsActive(); }
    bool IsComplete() const { return _tween && _tween->IsComplete(); }
    Tween* Get() const { return _tween.get(); }
    const std::shared_ptr<Tween>& Ptr() const { return _tween; }

protected:
    std::shared_ptr<Tween> _tween;
};

class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<Tween> sequence) : TweenHandle(std::move(sequence)) {}

    SequenceHandle& Append(const TweenHandle& tween);
    SequenceHandle& Join(const TweenHandle& tween);
    SequenceHandle& Insert(float atTime, const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float atTime, std::function<void()> callback);
};
