/*
 * Turns pointer events and frame time into one of two events per hold. Pressing starts the timer,
 * Update advances it and raises the long press, and the click handler raises the short one if the
 * long press has not fired.
 */
#include "gameui/ButtonLongPress.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

bool ButtonLongPress::IsInteractable() const {
    // A Button on the same object decides alone; the canvas group check is only for objects
    // without one.
    if (auto* button = GetGameObject()->GetComponent<Button>()) return button->IsInteractable();
    return CanvasGroup::InteractableOf(GetGameObject());
}

void ButtonLongPress::OnPointerDown(const PointerEventData&) {
    _pointerDown = true;
    _holdTimer = 0.0f;
    _longPressFired = false;
}

void ButtonLongPress::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
    // _longPressFired is left as it is, so a click that arrives after the release still sees it.
    // The next press clears it.
    _holdTimer = 0.0f;
}

void ButtonLongPress::OnPointerClick(const PointerEventData&) {
    if (_longPressFired || !IsInteractable()) return;
    Log::Info("Short Press");
    ButtonShortPressed.Raise();
}

void ButtonLongPress::Update() {
    if (!_pointerDown) return;
    if (!IsInteractable()) {
        _pointerDown = false;
        _holdTimer = 0.0f;
        return;
    }
    _holdTimer += Time::DeltaTime();
    // The tolerance absorbs float steps, so 18 frames at 60 fps count as 0.3 s.
    if (!_longPressFired && _holdTimer >= requiredHoldTime - 1e-4f) {
        // Set before raising, so later frames of the same hold do not fire again although the
        // timer keeps running.
        _longPressFired = true;
        Log::Info("Long Press");
        ButtonLongPressed.Raise();
    }
}
