/*
 * Turns pointer events into a pressed look and a click event. Pointer down and up go through
 * SetPressed, which changes scale and tint together, while Update reapplies the tint each frame so
 * that changes in interactability show without a notification.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

void Button::Awake() {
    // Only x is remembered; SetPressed writes it to both x and y, with z set to 1.
    _restScale = GetTransform().LocalScale().x;
}

bool Button::IsInteractable() const {
    return Interactable && GetGameObject() && CanvasGroup::InteractableOf(GetGameObject());
}

Graphic* Button::Target() const {
    if (Graphic* g = TargetGraphic.Get()) return g;
    return GetGameObject()->GetComponent<Graphic>();
}

void Button::ApplyLook() {
    Graphic* g = Target();
    if (!g) return;
    const bool interactable = IsInteractable();
    g->SetStateTint(!interactable ? DisabledTint : (_pressed ? PressedTint : Color::White()));
}

void Button::SetPressed(bool pressed) {
    // Repeated calls stop here, so a release without a press leaves the scale untouched. With a
    // rest scale of 1.2 and PressedScale 0.9, pressing gives 1.08 and releasing restores 1.2.
    if (_pressed == pressed) return;
    _pressed = pressed;
    if (PressedScale != 1.0f) {
        const float s = pressed ? _restScale * PressedScale : _restScale;
        GetTransform().SetLocalScale({s, s, 1.0f});
    }
    ApplyLook();
}

void Button::Update() {
    if (_pressed && !IsInteractable()) SetPressed(false);
    ApplyLook();
}

void Button::OnDisable() {
    SetPressed(false);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(const PointerEventData&) {
    SetPressed(false);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) OnClick.Raise();
}
