/*
 * Maps linear progress to eased progress with one formula per curve; t is not clamped, and each
 * formula runs from 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

float Evaluate(Ease ease, float t) {
    constexpr float BACK_OVERSHOOT = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5, where both give 0.5.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::OutBack: {
            float u = t - 1.0f;
            // Rises above 1 before settling there; InBack mirrors this by dipping below 0 first.
            return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
        }
        case Ease::InBack:
            return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
        case Ease::InOutSine:
            return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
    }
    return t;
}
