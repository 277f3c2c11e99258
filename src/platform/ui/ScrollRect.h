#pragma once
// A scroll view: dragging moves its content inside the viewport, with inertia after release and
// elastic (or clamped) ends. The content position is the content's anchored position, so tweens
// may move it too; the view only pulls it back when it is out of bounds. The viewport should
// carry a RectMask so the content is clipped to it.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandler.h"

class RectTransform;

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> Content;
    /// The content's parent that clips it; the scroll view's own rect when unset.
    Ref<RectTransform> Viewport;
    bool Horizontal = false;
    bool Vertical = true;
    ScrollMovement MovementType = ScrollMovement::Elastic;
    /// Seconds the elastic pull back takes, roughly.
    float Elasticity = 0.1f;
    bool Inertia = true;
    /// Velocity kept after one second of coasting.
    float DecelerationRate = 0.135f;
    /// Canvas units one wheel notch moves the content.
    float ScrollSensitivity = 160.0f;

    /// Raised with the content position whenever the view moves it.
    Event<Vector2> OnValueChanged;

    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool IsDragging() const { return _dragging; }

    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 position);
    /// 1 at the top of the content, 0 at the bottom.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    /// How far the content must move to be back in bounds after moving it by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    bool HandlesScroll() const override { return true; }
    /// The wheel moves the content a notch at a time (a horizontal-only view sideways), never past
    /// its ends.
    void OnScroll(const PointerEventData& event) override;
    void Update() override;

    /// Unity-style critically damped follow, used for the elastic pull back.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
    /// How far a drag of `overStretching` beyond the end moves the content in a view of `viewSize`.
    static float RubberDelta(float overStretching, float viewSize);

private:
    RectTransform* ViewRect() const;
    bool Bounds(Rect& view, Rect& content) const;

    Vector2 _velocity;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _prevPosition;
    bool _dragging = false;
    bool _hasPrev = false;
};
