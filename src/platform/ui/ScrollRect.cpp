#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
float& AxisRef(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float AxisOf(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = Viewport.Get()) return v;
    return GetGameObject()->GetComponent<RectTransform>();
}

// Returns false, leaving both rects unset, when there is no view or no content.
bool ScrollRect::Bounds(Rect& view, Rect& content) const {
    RectTransform* v = ViewRect();
    RectTransform* c = Content.Get();
    if (!v || !c) return false;
    const Rect viewLayout = v->LayoutRect();
    view = viewLayout;
    // The content is laid out inside the viewport (its parent).
    RectTransform* parent = c->ParentRect();
    content = c->ComputeRect(parent && parent != v ? parent->LayoutRect() : viewLayout);
    // Content smaller than the view behaves as if it filled the view, pinned at its pivot.
    const float excessX = view.width - content.width;
    // With a view of 0 to 300, content at 100 to 300 and pivot y 1, the excess is 100 and the
    // content becomes 0 to 300. It then counts as in bounds, resting at the top.
    if (excessX > 0) {
        content.x -= excessX * c->Pivot.x;
        content.width = view.width;
    }
    const float excessY = view.height - content.height;
    if (excessY > 0) {
        content.y -= excessY * c->Pivot.y;
        content.height = view.height;
    }
    return true;
}

// Zero means in bounds. With a view of 0 to 300 and content at -50 to 350, a delta of 80 puts the
// lower edge at 30, so the result is -30. Bounds makes the content at least as large as the view,
// so gaps at both ends cannot occur together. The 0.001 margin ignores rounding noise.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (MovementType == ScrollMovement::Unrestricted) return offset;
    Rect view, content;
    if (!Bounds(view, content)) return offset;
    if (Horizontal) {
        const float minX = content.x + delta.x, maxX = content.XMax() + delta.x;
        const float maxOffset = view.XMax() - maxX, minOffset = view.x - minX;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (Vertical) {
        const float minY = content.y + delta.y, maxY = content.YMax() + delta.y;
        const float maxOffset = view.YMax() - maxY, minOffset = view.y - minY;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// The further the overshoot, the less the content follows, and it never reaches a full view size.
// In a view of 300, an overshoot of 100 gives about 46.5 and one of 300 about 106.5.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float ScrollRect::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        // The output now equals the target, so the velocity becomes zero and the motion ends
        // there.
        velocity = dt > 0 ? (output - target) / dt : 0.0f;
    }
    return output;
}

Vector2 ScrollRect::ContentPosition() const {
    RectTransform* c = Content.Get();
    return c ? c->AnchoredPosition : Vector2{};
}

// A disabled axis keeps its present value, and an unchanged position raises no event. The content
// is moved first, so listeners already see the new position.
void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = Content.Get();
    if (!c) return;
    if (!Horizontal) position.x = c->AnchoredPosition.x;
    if (!Vertical) position.y = c->AnchoredPosition.y;
    if (position == c->AnchoredPosition) return;
    c->AnchoredPosition = position;
    OnValueChanged.Raise(position);
}

float ScrollRect::VerticalNormalizedPosition() const {
    Rect view, content;
    if (!Bounds(view, content)) return 0.0f;
    const float range = content.height - view.height;
    // No scroll range, as when the content fits the view.
    if (range <= 0.0f) return content.y > view.y ? 1.0f : 0.0f;
    return std::clamp((view.y - content.y) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Rect view, content;
    RectTransform* c = Content.Get();
    if (!c || !Bounds(view, content)) return;
    const float range = content.height - view.height;
    if (range <= 0.0f) return;
    // With a view starting at 0 and a range of 400, a value of 0.25 wants the content's lower edge
    // at -100. The anchored position is shifted by the difference from the present edge, so the
    // anchors need not be known.
    const float wantMinY = view.y - std::clamp(value, 0.0f, 1.0f) * range;
    Vector2 p = c->AnchoredPosition;
    p.y += wantMinY - content.y;
    c->AnchoredPosition = p;
    OnValueChanged.Raise(p);
}

void ScrollRect::OnPointerDown(const PointerEventData&) {
    // Pressing stops a coasting view even if no drag follows.
    _velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    if (!Content) return;
    if (Canvas* canvas = ViewRect() ? ViewRect()->GetCanvas() : nullptr) canvas->RebuildLayout();
    _velocity = {};
    _dragging = true;
    _pointerStart = event.Position;
    // Each drag event is measured from these two starts rather than added to the last one, so
    // rubber-band resistance does not build up and dragging back retraces the path.
    _contentStart = ContentPosition();
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!_dragging || !Content) return;
    RectTransform* view = ViewRect();
    Vector2 scale{1, 1};
    if (view) scale = view->Space().Scale;
    Vector2 delta = event.Position - _pointerStart;
    // Pointer movement is converted to layout units: at scale 2, a move of 100 shifts the content
    // by 50. A zero scale is skipped to avoid dividing by it.
    if (scale.x != 0.0f) delta.x /= scale.x;
    if (scale.y != 0.0f) delta.y /= scale.y;
    Vector2 position = _contentStart + delta;
    if (!Horizontal) position.x = ContentPosition().x;
    if (!Vertical) position.y = ContentPosition().y;
    const Vector2 offset = CalculateOffset(position - ContentPosition());
    // This puts the content exactly at the end, where clamped movement leaves it. Elastic movement
    // then lets part of the overshoot back in: an offset of -100 in a view of 300 leaves it about
    // 46.5 past the end.
    position += offset;
    if (MovementType == ScrollMovement::Elastic) {
        Rect viewRect, contentRect;
        if (Bounds(viewRect, contentRect)) {
            if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewRect.width);
            if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewRect.height);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    // The velocity is kept, for Update to coast on.
    _dragging = false;
}

void ScrollRect::OnScroll(const PointerEventData& event) {
    RectTransform* c = Content.Get();
    if (!c || _dragging || event.ScrollNotches == 0.0f) return;
    if (Canvas* canvas = c->GetCanvas()) canvas->RebuildLayout();
    _velocity = {};
    const float step = event.ScrollNotches * ScrollSensitivity;
    Vector2 delta;
    if (Vertical)
        delta.y = -step;  // turning the wheel away from the player shows what is above
    else if (Horizontal)
        delta.x = step;
    const Vector2 wanted = c->AnchoredPosition + delta;
    // Within bounds, however far the wheel turns; content already out of bounds is pulled in.
    SetContentPosition(wanted + CalculateOffset(delta));
}

void ScrollRect::Update() {
    RectTransform* c = Content.Get();
    if (!c) return;
    const float dt = Time::DeltaTime();
    // With no time passed, the velocity sample below would divide by zero.
    if (dt <= 0.0f) return;
    if (Canvas* canvas = c->GetCanvas()) canvas->RebuildLayout();
    const Vector2 offset = CalculateOffset({});
    if (!_dragging && (offset.x != 0.0f || offset.y != 0.0f || _velocity.x != 0.0f || _velocity.y != 0.0f)) {
        Vector2 position = c->AnchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (!(axis == 0 ? Horizontal : Vertical)) {
                AxisRef(_velocity, axis) = 0.0f;
                continue;
            }
            const float off = AxisOf(offset, axis);
            if (MovementType == ScrollMovement::Elastic && off != 0.0f) {
                float speed = AxisOf(_velocity, axis);
                const float current = AxisOf(c->AnchoredPosition, axis);
                // The pull starts from the coasting velocity, so content that runs past an end
                // slows and returns without a jolt.
                AxisRef(position, axis) = SmoothDamp(current, current + off, speed, Elasticity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                AxisRef(_velocity, axis) = speed;
            } else if (Inertia) {
                float& v = AxisRef(_velocity, axis);
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is 135 after one second however it is divided into frames.
                v *= std::pow(DecelerationRate, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                AxisRef(position, axis) += v * dt;
            } else {
                AxisRef(_velocity, axis) = 0.0f;
            }
        }
        if (MovementType == ScrollMovement::Clamped)
            position += CalculateOffset(position - c->AnchoredPosition);
        SetContentPosition(position);
    }
    if (_dragging && Inertia && _hasPrev) {
        const Vector2 fresh = (c->AnchoredPosition - _prevPosition) / dt;
        // Blends towards the newest speed, by 16 percent at a dt of 0.016 and fully from 0.1
        // seconds. Holding still before release therefore lets the speed fade instead of flinging
        // the content.
        _velocity = Vector2::Lerp(_velocity, fresh, std::min(1.0f, dt * 10.0f));
    }
    // Stored after sampling and also while idle, so the first frame of a drag has a recent
    // position to compare with.
    _prevPosition = c->AnchoredPosition;
    _hasPrev = true;
}
