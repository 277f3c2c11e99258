/*
 * Holds the steps that layout groups share: choosing which children take part, reading their
 * preferred and flexible sizes, and turning the alignment into factors. CalculateLayout fits the
 * group to its content by asking the derived class for ContentSize and writing the result to the
 * group's own rect transform. A disabled LayoutElement counts as absent throughout.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (auto* child : GetGameObject()->GetTransform().Children()) {
        GameObject* go = child->GetGameObject();
        if (!go->ActiveSelf()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = go->GetComponent<LayoutElement>(); le && le->Enabled() && le->IgnoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

Vector2 LayoutGroup::PreferredSize(const RectTransform* child) {
    return PreferredSize(child, child->Size());
}

// Correct only when the group is the child's nearest rect transform, since the child is placed
// straight into groupRect.
Vector2 LayoutGroup::SizeInside(const RectTransform* child, const Rect& groupRect) {
    // A child's rect is its placement inside the group's, unless the child is a canvas of its own.
    if (child->GetGameObject()->GetComponent<Canvas>()) return child->Size();
    return child->ComputeRect(groupRect).Size();
}

Vector2 LayoutGroup::PreferredSize(const RectTransform* child, Vector2 currentSize) {
    Vector2 size = currentSize;
    if (auto* le = child->GetGameObject()->GetComponent<LayoutElement>(); le && le->Enabled()) {
        // Each axis is overridden alone, and 0 is a real size: preferred 80 by -1 over a current
        // 100 by 40 gives 80 by 40.
        if (le->PreferredWidth >= 0) size.x = le->PreferredWidth;
        if (le->PreferredHeight >= 0) size.y = le->PreferredHeight;
    }
    return size;
}

Vector2 LayoutGroup::Flexible(const RectTransform* child) {
    if (auto* le = child->GetGameObject()->GetComponent<LayoutElement>(); le && le->Enabled())
        return {le->FlexibleWidth, le->FlexibleHeight};
    return {};
}

float LayoutGroup::AlignX() const {
    switch (ChildAlignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return 0.0f;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        default:
            return 1.0f;
    }
}

float LayoutGroup::AlignY() const {
    switch (ChildAlignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return 0.0f;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        default:
            return 1.0f;
    }
}

// With y up the rect starts at its bottom left, so Left and Bottom move the origin. The size is
// not clamped and turns negative when the padding exceeds the rect.
Rect LayoutGroup::InnerRect(const Rect& own) const {
    return {own.x + Padding.Left, own.y + Padding.Bottom, own.width - Padding.Left - Padding.Right,
            own.height - Padding.Top - Padding.Bottom};
}

void LayoutGroup::CalculateLayout(const Canvas& canvas) {
    if (!FitWidthToContent && !FitHeightToContent) return;
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    RectTransform* parent = rt->ParentRect();
    // The size is stored relative to the anchored span, so the parent's rect is needed to convert
    // it.
    const Rect parentRect = parent ? parent->LayoutRect() : canvas.CanvasRect();
    // Read once before either axis is written, so setting the width cannot change the height used
    // below.
    const Vector2 need = ContentSize();
    if (FitWidthToContent) rt->SetSizeWithCurrentAnchors(0, need.x, parentRect);
    if (FitHeightToContent) rt->SetSizeWithCurrentAnchors(1, need.y, parentRect);
}
