#pragma once
// Device settings the game asks for (frame rate, sleep, touch, render resolution); the window
// adapter reads and applies them. Links open through the platform's URL handler.

#include <functional>
#include <string>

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

    /// Opens `url` with the platform's handler (a browser, the store, a chat app). Without a
    /// handler (headless) the link is only logged. A failure is logged and reported, never fatal.
    static bool OpenURL(const std::string& url);
    /// Installs the handler: true when the link was opened, else false with a reason.
    using UrlHandler = std::function<bool(const std::string& url, std::string* error)>;
    static void SetUrlHandler(UrlHandler handler);
};
