#pragma once
// The press-down look shared by the game's buttons: while pressed, the button's first child
// (its visible content) drops to PressYValue; held down, the button raises ButtonHoldDown every
// fourth frame once half a second has passed, which upgrade buttons use to repeat a purchase.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

class Button;
class RectTransform;

class PressButtonUI : public Component, public PointerHandler {
public:
    static constexpr float HOLD_DELAY = 0.5f;  ///< seconds before the first repeat
    static constexpr int HOLD_FRAME_STEP = 4;  ///< frames between repeats

    /// Raised while held, every fourth frame from half a second on.
    Event<> ButtonHoldDown;
    /// The content's vertical position while pressed.
    float PressYValue = -2.1f;
    /// Kept for the editor; the hold repeat does not look at it.
    bool IsHoldEnabled = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    bool IsPressed() const { return _pressed; }
    bool IsContentAtRest() const { return _contentAtRest; }
    /// The content's resting vertical position, read when the button was made.
    float RestingY() const { return _restingY; }

protected:
    /// The sibling Button's interactable state (true without a Button).
    bool IsInteractable() const;
    RectTransform* Content() const;
    void MoveContent(float y);
    void MoveContentToRest();
    void ReadRestingPosition();

    float _restingY = 0.0f;
    bool _restingRead = false;
    bool _pressed = false;
    double _pressStartTime = -1.0;
    int _frameCounter = 0;
    bool _contentAtRest = true;
};
