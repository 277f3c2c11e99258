#pragma once
// One tab of the menu's bottom bar: its locked and unlocked looks, and the pointing hand of the
// first-visit tutorial, which bobs up and down while it shows.

#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

class GameObject;
class RectTransform;

class TabElementUI : public Component {
public:
    /// Vertical anchor position the hand bobs to, and the seconds one way takes.
    static constexpr float HAND_TOP = 54.0f;
    static constexpr float HAND_SECONDS = 0.6f;

    GameObject* LockedParent = nullptr;
    GameObject* UnlockedParent = nullptr;
    /// The pointing hand; a tab may have none.
    RectTransform* TutorialHandRectTransform = nullptr;

    bool IsLocked() const { return _isLocked; }
    bool IsTutorialEnabled() const { return _isTutorialEnabled; }
    void SetLocked(bool locked);
    void EnableTutorial(bool enabled);

    void Start() override;
    void OnDestroy() override;

private:
    bool _isLocked = false;
    bool _isTutorialEnabled = false;
    TweenHandle _handTween;
};
