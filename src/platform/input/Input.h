#pragma once
// Pointer (mouse and touch, single touch) and keyboard state for the current frame. The window
// adapter or a test feeds events in before the frame; the engine clears the per-frame flags after it.

#include "platform/input/Key.h"
#include "platform/math/Vector2.h"

class Input {
public:
    /// Pointer position in window pixels, origin at the top left.
    static Vector2 PointerPosition();
    static bool PointerHeld();
    static bool PointerDownThisFrame();
    static bool PointerUpThisFrame();

    /// Mouse-wheel notches this frame: positive when the wheel turns away from the player (scroll up).
    static float ScrollDelta();

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);

    // Fed by the adapter or tests.
    static void InjectPointerDown(Vector2 position);
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp(Vector2 position);
    static void InjectScroll(float notches);
    static void InjectKeyDown(Key key);
    static void InjectKeyUp(Key key);

    static void EndFrame();
    static void Reset();
};
