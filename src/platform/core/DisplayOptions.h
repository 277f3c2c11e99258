#pragma once
// The player's display choices as the engine and the screens read them: text scale, reduced motion,
// the colour-blind-safe palette and the frame cap. The game's settings controller writes them and
// raises Changed; the engine knows nothing of where they are stored.

#include "platform/core/Event.h"

class DisplayOptions {
public:
    static constexpr int MIN_TEXT_SCALE = 100;
    static constexpr int MAX_TEXT_SCALE = 150;
    static constexpr int MIN_FRAME_CAP = 30;
    static constexpr int MAX_FRAME_CAP = 240;
    static constexpr int DEFAULT_FRAME_CAP = 60;

    /// Percent applied to every text's font size (100 to 150).
    static inline int TextScalePercent = 100;
    /// No screen pulses or shakes, and tweens of effects run shorter.
    static inline bool ReducedMotion = false;
    /// The two sides drawn in blue and orange with shape cues instead of green and red.
    static inline bool ColorBlindSafe = false;

    static float TextScale() { return static_cast<float>(TextScalePercent) / 100.0f; }
    /// How long an effect's tween lasts under the current motion choice.
    static float EffectSeconds(float seconds) { return ReducedMotion ? seconds * 0.4f : seconds; }

    /// Raised after any of the choices changed.
    static inline Event<> Changed;
};
