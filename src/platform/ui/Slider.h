#pragma once
// A horizontal value slider (volume, settings): tapping or dragging along it sets the value,
// which the fill bar and the handle show.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

class RectTransform;

class Slider : public Component, public PointerHandler {
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    bool Interactable = true;
    /// Stretched from the left to the value (its anchor max follows the value).
    Ref<RectTransform> FillRect;
    /// Centred on the value.
    Ref<RectTransform> HandleRect;

    Event<float> OnValueChanged;

    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    bool IsInteractable() const;
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void Update() override;

private:
    float Clamp(float value) const;
    void SetFromPointer(const PointerEventData& event);
    void UpdateVisuals();

    float _value = 0.0f;
};
