#pragma once
// Drives the UI headless, as a player would: finds elements by path or name, and taps, holds
// and long-presses them by injecting pointer events at their centre and stepping frames, so the
// real hit-testing decides what is hit. Reads texts, colours and visibility back. Used by tests
// and the autoplay bot.

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

class GameObject;

class UiDriver {
public:
    /// Frame time of the frames the driver steps.
    static constexpr float FRAME_TIME = 1.0f / 60.0f;

    /// An object by '/'-separated path ("Canvas/Panel/PlayButton") from a root of the active or
    /// persistent scene, or from any object named like the first part; null when absent.
    static GameObject* Find(const std::string& path);
    /// The first object with this name (depth first, inactive ones included), under `root` or in the scenes.
    static GameObject* FindByName(const std::string& name, GameObject* root = nullptr);

    /// The element's centre in window pixels.
    static Vector2 WindowCenter(const GameObject* element);
    /// The element's rect in window pixels (top-left origin).
    static Rect WindowRect(const GameObject* element);
    /// Whether a tap at the element's centre reaches it (or something inside it).
    static bool IsHittable(const GameObject* element);

    /// Taps: pointer down in one frame, up in the next. False when the element is missing or a
    /// tap at its centre lands on something else (the tap is still made).
    static bool Click(GameObject* element);
    static bool Click(const std::string& path) { return Click(Find(path)); }
    /// Pointer down at the element and one frame; `Release` ends it.
    static bool Press(GameObject* element);
    static void Release();
    /// Presses, keeps the pointer down for `frames` frames, then releases in one more frame.
    static bool Hold(GameObject* element, int frames);
    /// Holds for `seconds` (whole frames), then releases.
    static bool LongPress(GameObject* element, float seconds = 0.5f);
    /// Presses at the element, moves by `canvasDelta` (canvas units, y up) over `frames` frames, releases.
    static bool Drag(GameObject* element, Vector2 canvasDelta, int frames = 10);

    /// Plain text of the Text on the element (or its first Text below it); empty when none.
    static std::string ReadText(const GameObject* element);
    static std::string ReadText(const std::string& path) { return ReadText(Find(path)); }
    /// The raw text with its tags.
    static std::string ReadRichText(const GameObject* element);
    /// Colour of the element's Graphic (or its first one below); clear when none.
    static Color ReadColor(const GameObject* element);
    /// Active in the hierarchy, canvas-group alpha above 0, scale not 0, and overlapping the window.
    static bool IsShown(const GameObject* element);
    /// Shown, and its Button (if any) and canvas groups take the pointer.
    static bool IsInteractable(const GameObject* element);

    /// Steps `frames` frames of FRAME_TIME.
    static void Step(int frames = 1);

private:
    static bool PressAt(GameObject* element);
};
