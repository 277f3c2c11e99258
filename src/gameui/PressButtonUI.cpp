/*
 * Moves a button's first child while it is pressed and raises repeated hold events once the press
 * has lasted HOLD_DELAY. The resting height is read once and must be known before the first move,
 * since every return to rest uses it. Pointer events start and end the press, while Update handles
 * the repeats and a button that becomes non-interactable.
 */
#include "gameui/PressButtonUI.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

void PressButtonUI::Awake() {
    ReadRestingPosition();
}

// Screens built in code may add the content after this component; read it again then.
void PressButtonUI::Start() {
    if (!_restingRead) ReadRestingPosition();
}

void PressButtonUI::ReadRestingPosition() {
    // Without a child _restingRead stays false, so Start or the first move tries again.
    if (RectTransform* content = Content()) {
        _restingY = content->AnchoredPosition.y;
        _restingRead = true;
    }
}

bool PressButtonUI::IsInteractable() const {
    if (auto* button = GetGameObject()->GetComponent<Button>()) return button->IsInteractable();
    return CanvasGroup::InteractableOf(GetGameObject());
}

RectTransform* PressButtonUI::Content() const {
    const Transform& t = GetGameObject()->GetTransform();
    if (t.ChildCount() == 0) return nullptr;
    return t.GetChild(0)->GetGameObject()->GetComponent<RectTransform>();
}

void PressButtonUI::MoveContent(float y) {
    // Must come before the move, or the pressed height would be taken for the resting one.
    if (!_restingRead) ReadRestingPosition();
    if (RectTransform* content = Content()) content->AnchoredPosition.y = y;
    _contentAtRest = false;
}

void PressButtonUI::MoveContentToRest() {
    if (RectTransform* content = Content(); content && _restingRead) content->AnchoredPosition.y = _restingY;
    _contentAtRest = true;
}

void PressButtonUI::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    // Starting from zero makes the first frame past the delay raise the event, since 0 is
    // divisible by any step.
    _frameCounter = 0;
    _pressStartTime = Time::TimeSinceStart();
    _pressed = true;
    MoveContent(PressYValue);
}

void PressButtonUI::OnPointerUp(const PointerEventData&) {
    // There is no interactable check here, so a button disabled during the press still gets its
    // content back.
    _pressed = false;
    MoveContentToRest();
}

void PressButtonUI::Update() {
    const bool interactable = IsInteractable();
    // The flag limits this to one write, not one per frame while the button is disabled.
    if (!interactable && !_contentAtRest) MoveContentToRest();
    // A small tolerance keeps the half-second mark on its frame despite float steps of the clock.
    if (interactable && _pressed && Time::TimeSinceStart() - _pressStartTime >= HOLD_DELAY - 1e-4) {
        // Repeats are counted in frames, not seconds: events come at counts 0, HOLD_FRAME_STEP,
        // twice that and so on, so their pace follows the frame rate.
        if (_frameCounter % HOLD_FRAME_STEP == 0) ButtonHoldDown.Raise();
        ++_frameCounter;
    }
}
