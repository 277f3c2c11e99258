/*
 * Holds the lock and tutorial flags of one tab and makes its objects match them. The tab bar reads
 * both flags to decide what a tap does.
 */
#include "shell/TabElementUI.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

// The tab bar may enable the tutorial before this runs, hence the flag test.
void TabElementUI::Start() {
    // The hand is hidden until a tutorial asks for it.
    if (TutorialHandRectTransform && !_isTutorialEnabled)
        TutorialHandRectTransform->GetGameObject()->SetActive(false);
}

void TabElementUI::OnDestroy() {
    _handTween.Kill(false);
}

void TabElementUI::SetLocked(bool locked) {
    _isLocked = locked;
    if (LockedParent) LockedParent->SetActive(locked);
    if (UnlockedParent) UnlockedParent->SetActive(!locked);
}

void TabElementUI::EnableTutorial(bool enabled) {
    _isTutorialEnabled = enabled;
    if (!TutorialHandRectTransform) return;
    RectTransform* hand = TutorialHandRectTransform;
    hand->GetGameObject()->SetActive(enabled);
    _handTween.Kill(false);
    if (!enabled) return;
    // Yoyo with -1 loops repeats until killed: 0.6 s to 54 and 0.6 s back to the height the hand
    // started from.
    _handTween = Tweens::To([hand] { return hand->AnchoredPosition.y; },
                            [hand](float y) { hand->AnchoredPosition.y = y; }, HAND_TOP, HAND_SECONDS)
                     .SetLoops(-1, LoopType::Yoyo)
                     .SetTarget(*hand->GetGameObject());
}
