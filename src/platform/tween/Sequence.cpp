/*
 * Lays tweens and callbacks on one timeline and plays them from the sequence's own time. The
 * adding methods store items with a start time and extend Duration; the base class then turns
 * elapsed time into a loop time and hands it to ApplyTime. Children are positioned with Goto, so
 * their own elapsed time is not used.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

void Sequence::Place(float start, std::shared_ptr<Tween> tween) {
    if (!tween) return;
    tween->InSequence = true;
    // The child's delay and length are read now, so changing them later does not extend the
    // sequence. An endless child counts as one loop.
    Duration = std::max(Duration, start + tween->StartDelay + tween->TotalDuration());
    Item item;
    item.Start = start;
    item.Child = std::move(tween);
    _items.push_back(std::move(item));
}

void Sequence::Append(std::shared_ptr<Tween> tween) {
    // Must be noted before Place extends Duration. After appending 2 s and 1 s tweens, it is 2,
    // where a following Join starts.
    _lastAppendStart = Duration;
    Place(Duration, std::move(tween));
}

void Sequence::Join(std::shared_ptr<Tween> tween) {
    Place(_lastAppendStart, std::move(tween));
}

void Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
    Place(atTime, std::move(tween));
}

void Sequence::AppendInterval(float seconds) {
    // A Join after an interval starts together with the interval, not after it.
    _lastAppendStart = Duration;
    Duration += std::max(0.0f, seconds);
}

void Sequence::AppendCallback(std::function<void()> callback) {
    // The last append start is left alone, so a following Join still lines up with the previous
    // tween or interval.
    InsertCallback(Duration, std::move(callback));
}

void Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    Item item;
    item.Start = atTime;
    item.Callback = std::move(callback);
    _items.push_back(std::move(item));
    Duration = std::max(Duration, atTime);
}

// Runs OnKill, not OnComplete. Playing through the sequence does not mark a child as completed, so
// one already at its end gets OnKill too.
void Sequence::KillChildren() {
    for (auto& item : _items)
        if (item.Child) item.Child->Kill(false);
}

void Sequence::ApplyTime(float loopTime, bool forward) {
    // A restart loop begins again: callbacks fire again and children replay.
    if (forward && _previousTime >= 0.0f && loopTime < _previousTime)
        for (auto& item : _items) item.Reached = item.Done = false;
    _previousTime = loopTime;

    auto visit = [&](Item& item) {
        if (item.Callback) {
            if (forward && !item.Reached && loopTime >= item.Start) {
                item.Reached = true;
                auto cb = item.Callback;
                cb();
            }
            return;
        }
        Tween& child = *item.Child;
        if (child.IsKilled()) return;
        // A child not yet reached is left untouched, so it captures its start value when its turn
        // comes. Once reached, it is still visited before its start, and the clamp puts it back at
        // its first value.
        if (loopTime < item.Start && !item.Reached) return;
        const float total = child.TotalDuration();
        float local = std::clamp(loopTime - item.Start - child.StartDelay, 0.0f, total);
        if (loopTime - item.Start < child.StartDelay && !item.Reached) return;
        child.Goto(local);
        if (child.OnUpdateCallback) child.OnUpdateCallback();
        item.Reached = true;
        if (forward && local >= total && !item.Done) {
            item.Done = true;  // children complete once per pass of the sequence
            if (child.OnCompleteCallback) {
                auto cb = child.OnCompleteCallback;
                cb();
            }
        }
    };
    // A backward pass visits the items in reverse, so where several children drive the same value
    // the earliest one writes last.
    if (forward)
        for (auto& item : _items) visit(item);
    else
        for (auto it = _items.rbegin(); it != _items.rend(); ++it) visit(*it);
}
