/*
 * Computes where a UI element lies by nesting rectangles from the root canvas down to it.
 * NestingChain walks up once and collects the rect transforms on the way; LayoutRect and Space
 * then run back down that list, the first composing rects and the second also composing local
 * scales. WorldRect joins the two results. Nothing is cached, so each query reflects the current
 * anchors and scales at the cost of a walk up the hierarchy. The setters only write the anchor
 * fields, which ComputeRect reads later.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace {
float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
bool IsRootCanvasObject(const GameObject* go) {
    auto* canvas = go->GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}
}  // namespace

// The pivot is placed first and the size spreads around it. With a parent 1000 wide from x 0,
// anchors 0 to 1, pivot 0.5 and SizeDelta.x -40, the width is 960, the pivot lands at 500 and x is
// 20.
Rect RectTransform::ComputeRect(const Rect& parentRect) const {
    const float minX = parentRect.x + parentRect.width * AnchorMin.x;
    const float minY = parentRect.y + parentRect.height * AnchorMin.y;
    const float maxX = parentRect.x + parentRect.width * AnchorMax.x;
    const float maxY = parentRect.y + parentRect.height * AnchorMax.y;
    const float w = (maxX - minX) + SizeDelta.x;
    const float h = (maxY - minY) + SizeDelta.y;
    const float refX = minX + (maxX - minX) * Pivot.x;
    const float refY = minY + (maxY - minY) * Pivot.y;
    const float pivotX = refX + AnchoredPosition.x;
    const float pivotY = refY + AnchoredPosition.y;
    return {pivotX - w * Pivot.x, pivotY - h * Pivot.y, w, h};
}

// Ancestors without a rect transform are skipped. One on the root canvas's object is still
// returned, because it is looked for before the root check.
RectTransform* RectTransform::ParentRect() const {
    const GameObject* go = GetGameObject();
    if (!go || IsRootCanvasObject(go)) return nullptr;
    for (Transform* t = go->GetTransform().Parent(); t; t = t->Parent()) {
        if (auto* rt = t->GetGameObject()->GetComponent<RectTransform>()) return rt;
        if (IsRootCanvasObject(t->GetGameObject())) return nullptr;
    }
    return nullptr;
}

// Keeps overwriting the result on the way up, so the topmost canvas wins over nested ones.
Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &GetGameObject()->GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

int RectTransform::NestingChain(const RectTransform** nested, Rect& outer) const {
    // One walk up: the objects from here to the top, the root canvas among them (the topmost
    // canvas), and the rect transforms in between, each the ParentRect of the one before.
    const GameObject* chain[MAX_NESTING];
    int depth = 0;
    int rootCanvasAt = -1;
    for (const Transform* t = &GetGameObject()->GetTransform(); t; t = t->Parent()) {
        // Tested before the write so the buffer cannot overflow. Every object counts towards the
        // limit, with or without a rect transform.
        if (depth == MAX_NESTING) return -1;
        if (t->GetGameObject()->GetComponent<Canvas>()) rootCanvasAt = depth;
        chain[depth++] = t->GetGameObject();
    }
    if (rootCanvasAt == 0) {
        outer = chain[0]->GetComponent<Canvas>()->CanvasRect();
        return 0;
    }
    int count = 0;
    nested[count++] = this;
    // Stands in as the outer rect when there is no canvas above.
    outer = Rect{0, 0, 1080.0f, 1920.0f};
    for (int i = 1; i < depth; ++i) {
        // Stops before reading the root canvas's own rect transform: its rect is the canvas rect,
        // not something computed from anchors.
        if (i == rootCanvasAt) {
            outer = chain[i]->GetComponent<Canvas>()->CanvasRect();
            break;
        }
        if (auto* rt = chain[i]->GetComponent<RectTransform>()) nested[count++] = rt;
    }
    return count;
}

Rect RectTransform::LayoutRect() const {
    // The rects nest from the top down. A hierarchy too deep for the buffer takes the recursive
    // way, which gives the same rect.
    const RectTransform* nested[MAX_NESTING];
    Rect rect;
    const int count = NestingChain(nested, rect);
    if (count < 0) return NestedLayoutRect();
    // The outermost transform is last in the buffer, so the loop runs backwards. A count of 0
    // leaves the canvas rect as it is.
    for (int i = count - 1; i >= 0; --i) rect = nested[i]->ComputeRect(rect);
    return rect;
}

// Must give the same rect as the loop in LayoutRect, so a change to the nesting rules belongs in
// both, and likewise for NestedSpace and Space.
Rect RectTransform::NestedLayoutRect() const {
    if (auto* canvas = GetGameObject()->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->CanvasRect();
    if (RectTransform* parent = ParentRect()) return ComputeRect(parent->NestedLayoutRect());
    if (Canvas* canvas = GetCanvas()) return ComputeRect(canvas->CanvasRect());
    return ComputeRect(Rect{0, 0, 1080.0f, 1920.0f});
}

// Scales about the pivot, which therefore stays put. With an identity parent, pivot x 100 and
// scale 0.5, the offset is 50: point 100 maps to 100, and 120 maps to 110.
UiSpace RectTransform::InParentSpace(const UiSpace& parent, const Rect& r) const {
    const Vector3 s = GetGameObject()->GetTransform().LocalScale();
    const Vector2 pivot{r.x + r.width * Pivot.x, r.y + r.height * Pivot.y};
    UiSpace out;
    out.Offset = {parent.Offset.x + parent.Scale.x * pivot.x * (1.0f - s.x),
                  parent.Offset.y + parent.Scale.y * pivot.y * (1.0f - s.y)};
    out.Scale = {parent.Scale.x * s.x, parent.Scale.y * s.y};
    return out;
}

UiSpace RectTransform::Space() const {
    // Rects and spaces both nest from the top down along one walk up.
    const RectTransform* nested[MAX_NESTING];
    Rect rect;
    const int count = NestingChain(nested, rect);
    if (count < 0) return NestedSpace();
    UiSpace space;
    for (int i = count - 1; i >= 0; --i) {
        rect = nested[i]->ComputeRect(rect);
        // Needs the rect from the line before, since the pivot is taken from this element's own
        // rect.
        space = nested[i]->InParentSpace(space, rect);
    }
    return space;
}

UiSpace RectTransform::NestedSpace() const {
    if (IsRootCanvasObject(GetGameObject())) return UiSpace{};
    UiSpace parent;
    if (RectTransform* p = ParentRect()) parent = p->NestedSpace();
    return InParentSpace(parent, NestedLayoutRect());
}

Rect RectTransform::WorldRect() const {
    return Space().Apply(LayoutRect());
}

Vector2 RectTransform::Size() const {
    return LayoutRect().Size();
}

// The position shifts the centre by half the difference of the margins. Left 30 and right 10 give
// SizeDelta.x -40 and position 10, so in a parent 1000 wide the element runs from 30 to 990.
void RectTransform::SetStretch(float left, float right, float top, float bottom) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    Pivot = {0.5f, 0.5f};
    SizeDelta = {-(left + right), -(top + bottom)};
    AnchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// As the pivot equals the anchor, the position is measured between matching points: TopRight with
// (-20, -20) leaves 20 units to both edges.
void RectTransform::SetFixed(Vector2 anchor, Vector2 size, Vector2 position) {
    AnchorMin = anchor;
    AnchorMax = anchor;
    Pivot = anchor;
    SizeDelta = size;
    AnchoredPosition = position;
}

void RectTransform::SetHorizontalStretch(float anchorY, float height, float y, float left, float right) {
    AnchorMin = {0, anchorY};
    AnchorMax = {1, anchorY};
    Pivot = {0.5f, anchorY};
    SizeDelta = {-(left + right), height};
    AnchoredPosition = {(left - right) * 0.5f, y};
}

void RectTransform::SetVerticalStretch(float anchorX, float width, float x, float top, float bottom) {
    AnchorMin = {anchorX, 0};
    AnchorMax = {anchorX, 1};
    Pivot = {anchorX, 0.5f};
    SizeDelta = {width, -(top + bottom)};
    AnchoredPosition = {x, (bottom - top) * 0.5f};
}

// The span between the anchors already counts towards the size, so only the rest is stored: 300
// wide in a parent of 400 with anchors 0 to 1 stores -100. The pivot stays where it is and the
// element grows around it.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size, const Rect& parentRect) {
    const float span = Axis(parentRect.Size(), axis) * (Axis(AnchorMax, axis) - Axis(AnchorMin, axis));
    if (axis == 0)
        SizeDelta.x = size - span;
    else
        SizeDelta.y = size - span;
}

// The inverse of ComputeRect, so the two must change together. In a parent 400 wide from x 0 with
// centred anchors and pivot, a target at x 50 with width 100 gives SizeDelta.x 100 and position
// -100.
void RectTransform::SetRectInParent(const Rect& target, const Rect& parentRect) {
    const float minX = parentRect.x + parentRect.width * AnchorMin.x;
    const float minY = parentRect.y + parentRect.height * AnchorMin.y;
    const float maxX = parentRect.x + parentRect.width * AnchorMax.x;
    const float maxY = parentRect.y + parentRect.height * AnchorMax.y;
    SizeDelta = {target.width - (maxX - minX), target.height - (maxY - minY)};
    const float refX = minX + (maxX - minX) * Pivot.x;
    const float refY = minY + (maxY - minY) * Pivot.y;
    AnchoredPosition = {target.x + target.width * Pivot.x - refX, target.y + target.height * Pivot.y - refY};
}
