#pragma once
// Turns the pointer into UI events. Each frame it reads Input, converts window pixels to canvas
// units, hit-tests the active canvases top-down (highest SortOrder first, the last drawn element
// first) and delivers down, up, click and drag to the topmost raycast target's handlers. Create
// one per scene early, so that it runs before the widgets it feeds.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandler.h"

class Canvas;
class GameObject;
class Graphic;

struct UiRaycastHit {
    Canvas* HitCanvas = nullptr;
    Graphic* HitGraphic = nullptr;
    Vector2 CanvasPosition;
};

class EventSystem : public Component {
public:
    /// Window pixels the pointer must travel before a drag starts.
    float DragThreshold = 10.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// The most recently created live event system, or null.
    static EventSystem* Current();
    /// The topmost raycast target at a window point across every active root canvas.
    static bool Raycast(Vector2 windowPoint, UiRaycastHit& hit);
    /// Whether the pointer is over a UI raycast target (the world should ignore the tap).
    static bool IsPointerOverUi();

    /// The first object from `hitObject` up that has an enabled pointer handler (a drag handler
    /// when `drag` is set), or null.
    static GameObject* FindHandlerObject(GameObject* hitObject, bool drag);
    /// The first object from `hitObject` up with an enabled handler that takes the wheel, or null.
    static GameObject* FindScrollObject(GameObject* hitObject);

    GameObject* PressedObject() const { return _press.Get(); }
    GameObject* DraggedObject() const { return _dragging ? _drag.Get() : nullptr; }

private:
    void PointerDown(Vector2 window);
    void PointerMove(Vector2 window);
    void PointerUp(Vector2 window);
    void Scroll(Vector2 window, float notches);
    PointerEventData MakeEvent(Vector2 window) const;

    Ref<GameObject> _press;
    Ref<GameObject> _drag;
    Ref<Canvas> _pressCanvas;
    Vector2 _pressWindow;
    Vector2 _pressCanvasPos;
    Vector2 _lastCanvasPos;
    bool _pointerDown = false;
    bool _dragging = false;
    bool _clickEligible = false;
};
