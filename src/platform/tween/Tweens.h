#pragma once
// Makes tweens and runs them. Values are tweened through setters, so anything (alpha, fill,
// a bar's width) can be animated; transform helpers cover position, scale and punch.

#include <functional>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TweenHandle.h"

class Transform;

class Tweens {
public:
    /// From the value `getter` reads when the tween first plays, to `to`.
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float to,
                          float duration);
    static TweenHandle FromTo(float from, float to, float duration, std::function<void(float)> setter);
    static TweenHandle ToVector(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                Vector3 to, float duration);
    static TweenHandle ToColor(std::function<Color()> getter, std::function<void(const Color&)> setter,
                               Color to, float duration);
    /// Local position, local scale and punch-scale of a transform; killed with its object.
    static TweenHandle MoveLocal(Transform& transform, Vector3 to, float duration);
    static TweenHandle Move(Transform& transform, Vector3 to, float duration);
    static TweenHandle Scale(Transform& transform, Vector3 to, float duration);
    static TweenHandle Scale(Transform& transform, float to, float duration) {
        return Scale(transform, Vector3{to, to, to}, duration);
    }
    /// Shakes the scale by `punch` and returns to the start: `vibrato` swings, fading out.
    static TweenHandle PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f);
    static SequenceHandle Sequence();

    /// Kills every tween whose target is `target`.
    static void KillTarget(const Object& target, bool complete = false);
    static size_t ActiveCount();

    // Engine side.
    static void Tick(float dt);
    static void Reset();
};
