#pragma once
// A tappable element: raises OnClick on a click while interactable. Pressed, it darkens its
// target graphic (and optionally shrinks); not interactable (its own flag or a canvas group
// above it), it is drawn dimmed and ignores the pointer.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandler.h"

class Graphic;

class Button : public Component, public PointerHandler {
public:
    bool Interactable = true;
    /// The graphic that shows the pressed and disabled looks (the object's own graphic if unset).
    Ref<Graphic> TargetGraphic;
    Color PressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color DisabledTint{0.62f, 0.62f, 0.66f, 1.0f};
    /// Local scale while pressed (1 leaves the scale alone).
    float PressedScale = 1.0f;

    Event<> OnClick;

    /// Own flag and every canvas group above it.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

private:
    Graphic* Target() const;
    void ApplyLook();
    void SetPressed(bool pressed);

    bool _pressed = false;
    float _restScale = 1.0f;
};
