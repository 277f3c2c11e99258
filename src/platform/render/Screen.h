#pragma once
// The window the game draws into: its size in pixels and the safe area (the part not covered by
// notches and system bars). The adapter sets the size; the safe area is a setting, by default a
// phone-like inset, so layouts that respect it can be seen and tested on a desktop.

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

class Screen {
public:
    /// Safe-area insets as fractions of the window: top and bottom of its height, left and right
    /// of its width.
    struct Insets {
        float Top = 0.04f;
        float Bottom = 0.02f;
        float Left = 0.0f;
        float Right = 0.0f;
    };

    static int Width();
    static int Height();
    /// Window size in pixels.
    static Vector2 Size();
    /// Set by the window adapter (and by tests); sizes below one pixel are taken as one.
    static void SetSize(int width, int height);

    /// The safe area in window pixels, origin at the top left.
    static Rect SafeArea();
    /// The safe area in viewport units (0 to 1, origin at the bottom left, y up), as anchors give it.
    static Rect SafeAreaViewport();
    static Insets SafeAreaInsets();
    /// Insets are clamped to [0, 1) and so that the area never turns negative.
    static void SetSafeAreaInsets(const Insets& insets);

    /// Back to 540 x 960 and the default insets.
    static void Reset();
};
