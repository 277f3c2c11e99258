#pragma once
// Pointer (mouse and touch, single touch) and keyboard state for the current frame, the text typed
// or pasted in it and a file dropped on the window. The window adapter or a test feeds events in
// before the frame; the engine clears the per-frame flags after it.

#include <string>
#include <string_view>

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

    /// While a text field has the keyboard, letters and Space belong to it: they read as not pressed
    /// here, so typing never sets off a key shortcut.
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    /// Key presses for the text field itself, letters included, auto-repeat included for editing keys.
    static bool GetEditKeyDown(Key key);
    /// How many times the key went down (or repeated) this frame.
    static int EditKeyPresses(Key key);

    /// UTF-8 text typed (or pasted) this frame.
    static const std::string& TypedText();
    /// The path of a file dropped on the window this frame ("" when none).
    static const std::string& DroppedFile();
    /// Whether a text field has the keyboard; the window adapter starts the platform's text entry
    /// (the phone's keyboard) while it does.
    static bool IsTextEntryActive();
    static void SetTextEntryActive(bool active);

    // Fed by the adapter or tests.
    static void InjectPointerDown(Vector2 position);
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp(Vector2 position);
    static void InjectScroll(float notches);
    static void InjectKeyDown(Key key);
    static void InjectKeyUp(Key key);
    /// A repeat of a held key (counts for GetEditKeyDown only).
    static void InjectKeyRepeat(Key key);
    static void InjectText(std::string_view utf8);
    static void InjectDroppedFile(std::string path);

    static void EndFrame();
    static void Reset();
};
