#pragma once
// Tells a short tap from a long press on one button: held for requiredHoldTime it raises
// ButtonLongPressed once; a click raises ButtonShortPressed only when no long press fired
// during that hold. A button that stops being interactable cancels the hold.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

class ButtonLongPress : public Component, public PointerHandler {
public:
    Event<> ButtonLongPressed;
    Event<> ButtonShortPressed;
    /// Seconds the pointer must stay down for a long press.
    float requiredHoldTime = 0.3f;

    void Update() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

    bool IsHeld() const { return _pointerDown; }
    float HoldTime() const { return _holdTimer; }

private:
    bool IsInteractable() const;

    bool _pointerDown = false;
    float _holdTimer = 0.0f;
    bool _longPressFired = false;
};
