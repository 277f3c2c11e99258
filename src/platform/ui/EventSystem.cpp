#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Handlers are collected before any is called, and each is checked again before its call, so a
// handler that disables or destroys others never leaves a dangling call.
template <class F>
void Deliver(GameObject* object, F&& call) {
    if (!object) return;
    std::vector<std::pair<Ref<Component>, PointerHandler*>> handlers;
    for (auto& c : object->Components())
        if (auto* h = GameObject::ComponentAs<PointerHandler>(c.get()))
            handlers.emplace_back(Ref<Component>(c.get()), h);
    for (auto& [ref, handler] : handlers)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*handler);
}
}  // namespace

void EventSystem::Awake() {
    Systems().push_back(this);
}

void EventSystem::OnDestroy() {
    std::erase(Systems(), this);
}

EventSystem* EventSystem::Current() {
    // The most recently awakened system wins; when it is destroyed, the one before it takes over
    // again.
    return Systems().empty() ? nullptr : Systems().back();
}

bool EventSystem::Raycast(Vector2 windowPoint, UiRaycastHit& hit) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::All())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) canvases.push_back(c);
    // Highest sort order first; among equals the later canvas is drawn on top.
    std::reverse(canvases.begin(), canvases.end());
    // The sort must be stable to keep the reversed order among equals. Canvases A, B, C with
    // orders 1, 0, 0 are reversed to C, B, A and then sorted to A, C, B.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder > b->SortOrder; });
    for (Canvas* c : canvases) {
        const Vector2 p = c->WindowToCanvas(windowPoint);
        if (Graphic* g = c->Raycast(p)) {
            hit = UiRaycastHit{c, g, p};
            return true;
        }
    }
    hit = UiRaycastHit{};
    return false;
}

bool EventSystem::IsPointerOverUi() {
    UiRaycastHit hit;
    return Raycast(Input::PointerPosition(), hit);
}

GameObject* EventSystem::FindHandlerObject(GameObject* hitObject, bool drag) {
    for (Transform* t = hitObject ? &hitObject->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        for (auto& c : go->Components()) {
            auto* h = GameObject::ComponentAs<PointerHandler>(c.get());
            // A label without a handler passes the search to its parent. With `drag` set, handlers
            // that do not take drags are passed over too, so a button inside a list can get the
            // press while the list gets the drag.
            if (h && c->IsActiveAndEnabled() && (!drag || h->HandlesDrag())) return go;
        }
    }
    return nullptr;
}

GameObject* EventSystem::FindScrollObject(GameObject* hitObject) {
    for (Transform* t = hitObject ? &hitObject->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        for (auto& c : go->Components()) {
            auto* h = GameObject::ComponentAs<PointerHandler>(c.get());
            if (h && c->IsActiveAndEnabled() && h->HandlesScroll()) return go;
        }
    }
    return nullptr;
}

void EventSystem::Update() {
    const Vector2 p = Input::PointerPosition();
    if (const float notches = Input::ScrollDelta(); notches != 0.0f) Scroll(p, notches);
    if (Input::PointerDownThisFrame()) {
        if (_pointerDown) PointerUp(p);  // a release we never saw
        PointerDown(p);
    }
    if (_pointerDown) PointerMove(p);
    if (Input::PointerUpThisFrame() && _pointerDown) PointerUp(p);
}

PointerEventData EventSystem::MakeEvent(Vector2 window) const {
    PointerEventData e;
    e.WindowPosition = window;
    e.EventCanvas = _pressCanvas.Get();
    // Positions stay in the canvas where the press began, even when the pointer is over another
    // one. Without such a canvas they are window coordinates.
    e.Position = e.EventCanvas ? e.EventCanvas->WindowToCanvas(window) : window;
    e.PressPosition = _pressCanvasPos;
    e.Delta = e.Position - _lastCanvasPos;
    e.Dragging = _dragging;
    return e;
}

void EventSystem::PointerDown(Vector2 window) {
    UiRaycastHit hit;
    Raycast(window, hit);
    GameObject* target = hit.HitGraphic ? hit.HitGraphic->GetGameObject() : nullptr;
    _pointerDown = true;
    _dragging = false;
    _clickEligible = true;
    _pressWindow = window;
    _pressCanvas = hit.HitCanvas;
    _pressCanvasPos = hit.HitCanvas ? hit.CanvasPosition : window;
    // The press fields must be set before MakeEvent reads them; equal last and press positions
    // make the first delta zero.
    _lastCanvasPos = _pressCanvasPos;
    _press = FindHandlerObject(target, false);
    _drag = FindHandlerObject(target, true);
    const PointerEventData e = MakeEvent(window);
    Deliver(_press.Get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(Vector2 window) {
    // The threshold is measured in window pixels, so canvas scaling does not affect it.
    if (!_dragging && _drag && Vector2::Distance(window, _pressWindow) >= DragThreshold) {
        _dragging = true;
        const PointerEventData e = MakeEvent(window);
        Deliver(_drag.Get(), [&](PointerHandler& h) { h.OnBeginDrag(e); });
        // A drag taken by something else (a list behind a button) ends the press without a click.
        if (_press.Get() != _drag.Get()) {
            Deliver(_press.Get(), [&](PointerHandler& h) { h.OnPointerUp(e); });
            _press = nullptr;
            _clickEligible = false;
        }
    }
    if (_dragging) {
        const PointerEventData e = MakeEvent(window);
        if (e.Delta.x != 0.0f || e.Delta.y != 0.0f)
            Deliver(_drag.Get(), [&](PointerHandler& h) { h.OnDrag(e); });
        // Updated only while dragging, so the first OnDrag covers the whole distance moved since
        // the press.
        _lastCanvasPos = e.Position;
    }
}

void EventSystem::Scroll(Vector2 window, float notches) {
    UiRaycastHit hit;
    if (!Raycast(window, hit)) return;
    GameObject* target = FindScrollObject(hit.HitGraphic ? hit.HitGraphic->GetGameObject() : nullptr);
    if (!target || !CanvasGroup::BlocksRaycastsOf(target)) return;
    PointerEventData e;
    e.WindowPosition = window;
    e.EventCanvas = hit.HitCanvas;
    e.Position = hit.CanvasPosition;
    e.PressPosition = hit.CanvasPosition;
    e.ScrollNotches = notches;
    Deliver(target, [&](PointerHandler& h) { h.OnScroll(e); });
}

void EventSystem::PointerUp(Vector2 window) {
    const PointerEventData e = MakeEvent(window);
    GameObject* press = _press.Get();
    Deliver(press, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (_clickEligible && press) {
        UiRaycastHit hit;
        Raycast(window, hit);
        GameObject* target = hit.HitGraphic ? hit.HitGraphic->GetGameObject() : nullptr;
        // A click needs the release to lead to the same handler object, not the same graphic:
        // pressing a button's label and releasing on its icon counts.
        if (FindHandlerObject(target, false) == press && CanvasGroup::InteractableOf(press))
            Deliver(press, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    if (_dragging) Deliver(_drag.Get(), [&](PointerHandler& h) { h.OnEndDrag(e); });
    // State is cleared last, because the deliveries above still read the drag object and flags.
    _pointerDown = false;
    _dragging = false;
    _clickEligible = false;
    _press = nullptr;
    _drag = nullptr;
    _pressCanvas = nullptr;
}
