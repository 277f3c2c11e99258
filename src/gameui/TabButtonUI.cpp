/*
 * Sets the content's height every frame from the pointer flag and the interactable state,
 * replacing the base class's Update rather than extending it.
 */
#include "gameui/TabButtonUI.h"

void TabButtonUI::OnPointerDown(const PointerEventData& event) {
    PressButtonUI::OnPointerDown(event);
    _isPointerDown = true;
}

void TabButtonUI::OnPointerUp(const PointerEventData&) {
    _isPointerDown = false;
    _pressed = false;
}

void TabButtonUI::Update() {
    if (!IsInteractable() || _isPointerDown)
        MoveContent(PressYValue);
    else
        MoveContentToRest();
}
