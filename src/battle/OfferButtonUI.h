#pragma once
// The battle's offer button: in normal runs it pops up at timed intervals with a draining ring,
// and a tap pauses the run and opens the offer popup. It hides for good at the end of the run.

#include <utility>

#include "battle/BattleContext.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TimerHandle.h"
#include "platform/tween/TweenHandle.h"

class GameObject;
class Image;
class RectTransform;

class OfferButtonUI : public Component {
public:
    explicit OfferButtonUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Seconds the button takes to grow or shrink.
    static constexpr float SCALE_SECONDS = 0.3f;

    GameObject* Button = nullptr;
    RectTransform* ButtonRectTransform = nullptr;
    Image* DurationImage = nullptr;

    /// Builds the button under this object.
    void Build();
    void OnButtonClicked();

    bool IsPopupOpen() const { return _isPopupOpen; }
    bool IsWaiting() const { return _isCoroutineActive; }
    /// Whether the button is (being) shown.
    bool IsShown() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    BattleContextPtr _context;
    void Wait(float seconds);
    void Appear();
    void ScaleTo(float scale);

    float _initialDelay = 60.0f;
    float _interval = 60.0f;
    float _showDuration = 15.0f;
    bool _isPopupOpen = false;
    bool _isCoroutineActive = false;
    bool _stopped = false;
    float _targetScale = 0.0f;
    Subscription _state;
    TimerHandle _wait;
    TweenHandle _scaleTween;
    TweenHandle _fillTween;
};
