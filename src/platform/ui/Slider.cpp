/*
 * Keeps a value within its limits and mirrors it in the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the slider's width, which passes through
 * SetNormalizedValue and SetValue, so they clamp, round and notify like any other change.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

float Slider::Clamp(float value) const {
    // The limits may be given in reverse; std::clamp needs them in order.
    const float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    if (!(value == value)) value = lo;  // NaN
    value = std::clamp(value, lo, hi);
    return WholeNumbers ? std::round(value) : value;
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clamp(value);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    const float v = Clamp(value);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    OnValueChanged.Raise(_value);
}

float Slider::NormalizedValue() const {
    const float range = MaxValue - MinValue;
    // Reversed limits work too: from 10 to 0, a value of 2.5 gives 0.75.
    return range == 0.0f ? 0.0f : std::clamp((_value - MinValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(MinValue + (MaxValue - MinValue) * std::clamp(t, 0.0f, 1.0f));
}

bool Slider::IsInteractable() const {
    return Interactable && CanvasGroup::InteractableOf(GetGameObject());
}

void Slider::SetFromPointer(const PointerEventData& event) {
    if (!IsInteractable()) return;
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->WorldRect();
    if (r.width <= 0.0f) return;
    SetNormalizedValue((event.Position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event);
}

void Slider::OnDrag(const PointerEventData& event) {
    SetFromPointer(event);
}

void Slider::Update() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        // Only the horizontal anchors change: the fill spans 0 to t and the handle sits at t.
        fill->AnchorMin = {0.0f, fill->AnchorMin.y};
        fill->AnchorMax = {t, fill->AnchorMax.y};
    }
    if (RectTransform* handle = HandleRect.Get()) {
        handle->AnchorMin = {t, handle->AnchorMin.y};
        handle->AnchorMax = {t, handle->AnchorMax.y};
    }
}
