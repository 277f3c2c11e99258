#pragma once
// Easing curves for tweens. `Default` is the tween library's default curve (out-quadratic).

enum class Ease {
    Default,
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    OutBack,
    InBack,
    InOutSine
};

/// Eased progress for linear progress `t` in [0, 1].
float Evaluate(Ease ease, float t);
