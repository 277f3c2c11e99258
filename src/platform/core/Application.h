#pragma once
// Device settings the game asks for (frame rate, sleep, touch, render resolution); the window
// adapter reads and applies them.

#include "platform/math/Vector2.h"

class Application {
public:
    static inline int TargetFrameRate = 60;
    static inline bool NeverSleep = false;
    static inline bool MultiTouchEnabled = true;
    static inline bool RunInBackground = true;
    static inline bool FullScreen = false;
    /// The size the game asked to render at; zero until it asks.
    static inline Vector2 RequestedResolution{};

    static void SetResolution(int width, int height, bool fullScreen) {
        RequestedResolution = {static_cast<float>(width), static_cast<float>(height)};
        FullScreen = fullScreen;
    }
};
