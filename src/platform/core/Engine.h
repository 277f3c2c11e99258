#pragma once
// The frame loop: input -> start pending components -> fixed steps due -> Update -> timers and
// routines -> tweens -> deferred destruction -> scene load. The window adapter renders after
// each frame; headless runs call `Frame` with a fixed frame time.

class Engine {
public:
    /// Fresh engine state: no scenes, clock at zero, no timers or tweens, seed untouched.
    static void Reset();
    /// Runs one frame of `dt` seconds.
    static void Frame(float dt);
    /// Runs frames of `dt` seconds until `seconds` have passed.
    static void RunFor(float seconds, float dt = 1.0f / 60.0f);
    /// Tells every component that the app gained or lost focus.
    static void SetFocus(bool hasFocus);
    static bool HasFocus();
    /// Asked to quit (window closed, or a component asked).
    static void RequestQuit();
    static bool QuitRequested();
    /// Longest time one frame may advance the fixed-step accumulator (avoids a spiral of death).
    static constexpr float MAX_FRAME_TIME = 0.25f;
};
