#include "gameui/Popup.h"

#include "gameui/PopupController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/services/AnalyticsService.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsController.h"

void Popup::WriteCrashLog(const std::string& line) const {
    if (_manager && _manager->Analytics().Service()) _manager->Analytics().Service()->CrashLog(line);
}

void Popup::EnsureRoot() {
    // Existing components are reused, so calling this again adds nothing.
    if (!GetGameObject()->GetComponent<RectTransform>())
        GetGameObject()->AddComponent<RectTransform>()->SetStretch();
    _canvasGroup = GetGameObject()->GetComponent<CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetGameObject()->AddComponent<CanvasGroup>();
}

void Popup::Show(bool scale) {
    _scale = scale;
    _canvasGroup = GetGameObject()->GetComponent<CanvasGroup>();
    if (_canvasGroup) _canvasGroup->Alpha = 1.0f;
    GetTransform().SetLocalScale(Vector3::One());
    // Reduced motion opens popups without their pulse.
    if (scale && !DisplayOptions::ReducedMotion) {
        // Two yoyo loops of 0.12 s go from 1 to 1.02 and back, so the pulse ends at scale 1 after
        // 0.24 s.
        _scaleTween =
            Tweens::Scale(GetTransform(), 1.02f, 0.12f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    }
}

void Popup::Hide(Action onComplete, bool destroy) {
    if (onComplete) _hideCallbacks.push_back(std::move(onComplete));
    // One request to destroy is enough: a later call with false does not take it back.
    _destroyOnHide = _destroyOnHide || destroy;
    if (_hiding) return;
    _hiding = true;
    // The pulse must stop first, or its next step would overwrite the zero scale set below.
    _scaleTween.Kill(false);
    GetTransform().SetLocalScale(Vector3::Zero());
    OnHide();
    CanvasGroup* group = GetGameObject()->GetComponent<CanvasGroup>();
    auto finish = [this] {
        // The list, the flag and the object are taken into locals first, so the loop does not
        // depend on members that a completion may change. Destruction comes last, so the
        // completions can still use the popup.
        auto callbacks = std::move(_hideCallbacks);
        _hideCallbacks.clear();
        const bool destroyNow = _destroyOnHide;
        GameObject* self = GetGameObject();
        for (auto& cb : callbacks) cb();
        if (destroyNow) GameObject::Destroy(self);
    };
    // With no canvas group there is nothing to fade, so the completions run before Hide returns.
    if (!group) {
        finish();
        return;
    }
    _fadeTween =
        Tweens::To([group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, 0.0f, 0.2f)
            .SetEase(Ease::InQuad)
            .SetTarget(*GetGameObject())
            .OnComplete(finish);
}
