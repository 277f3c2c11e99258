#pragma once
// What a component implements to receive pointer events from the event system. Events go to
// the topmost raycast target and up its parents to the first object with a handler; every
// enabled handler on that object gets them. Drag goes to the first object whose handler says
// it handles drags (a scroll view behind a button in its list, for example); the mouse wheel goes
// to the first object under the pointer whose handler says it handles scrolling.

#include "platform/math/Vector2.h"

class Canvas;

struct PointerEventData {
    Vector2 WindowPosition;  ///< window pixels, top-left origin
    Vector2 Position;        ///< canvas units of the canvas that was hit (y up)
    Vector2 PressPosition;   ///< canvas units where the pointer went down
    Vector2 Delta;           ///< canvas units moved since the last event
    Canvas* EventCanvas = nullptr;
    bool Dragging = false;
    float ScrollNotches = 0.0f;  ///< wheel notches, positive away from the player
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    /// Down and up on the same object, with no drag started between them.
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnEndDrag(const PointerEventData& /*event*/) {}
    /// Drag handlers take the pointer once it moves past the drag threshold.
    virtual bool HandlesDrag() const { return false; }
    virtual void OnScroll(const PointerEventData& /*event*/) {}
    virtual bool HandlesScroll() const { return false; }
};
