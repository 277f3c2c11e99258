/*
 * Lays children out in one line, with the same code serving rows and columns: sizes are split into
 * "along" the line and "across" it, and _vertical picks which of x and y each one means.
 * ApplyLayout first measures the children, then shares out spare room, then places them with a
 * running cursor. ContentSize adds up preferred sizes only, without looking at the control or
 * expand flags.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

Vector2 HorizontalOrVerticalLayoutGroup::ContentSize() const {
    const auto children = LayoutChildren();
    float along = 0.0f, across = 0.0f;
    for (auto* c : children) {
        const Vector2 p = PreferredSize(c);
        along += _vertical ? p.y : p.x;
        across = std::max(across, _vertical ? p.x : p.y);
    }
    if (children.size() > 1) along += Spacing * static_cast<float>(children.size() - 1);
    const float padX = Padding.Left + Padding.Right, padY = Padding.Top + Padding.Bottom;
    return _vertical ? Vector2{across + padX, along + padY} : Vector2{along + padX, across + padY};
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout(const Canvas&) {
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const auto children = LayoutChildren();
    if (children.empty()) return;
    const Rect own = rt->LayoutRect();
    const Rect inner = InnerRect(own);
    const float innerAlong = _vertical ? inner.height : inner.width;
    const float innerAcross = _vertical ? inner.width : inner.height;
    const bool controlAlong = _vertical ? ChildControlHeight : ChildControlWidth;
    const bool controlAcross = _vertical ? ChildControlWidth : ChildControlHeight;
    const bool expandAlong = _vertical ? ChildForceExpandHeight : ChildForceExpandWidth;
    const bool expandAcross = _vertical ? ChildForceExpandWidth : ChildForceExpandHeight;

    std::vector<float> along(children.size()), across(children.size());
    float total = Spacing * static_cast<float>(children.size() - 1);
    float flexTotal = 0.0f;
    for (size_t i = 0; i < children.size(); ++i) {
        // Sizes are measured in a first pass because the spare room is known only once the total
        // is complete.
        const Vector2 current = SizeInside(children[i], own);
        const Vector2 pref = PreferredSize(children[i], current);
        along[i] = controlAlong ? (_vertical ? pref.y : pref.x) : (_vertical ? current.y : current.x);
        across[i] = controlAcross
                        ? (expandAcross ? innerAcross : std::min(innerAcross, _vertical ? pref.x : pref.y))
                        : (_vertical ? current.x : current.y);
        total += along[i];
        const Vector2 flex = Flexible(children[i]);
        // Children whose length is not controlled add no flexibility, so force expand has no
        // effect along the line unless control is on too.
        flexTotal += controlAlong ? (expandAlong ? 1.0f : (_vertical ? flex.y : flex.x)) : 0.0f;
    }
    // Spare room goes to the children that stretch, in proportion to their flexibility.
    const float spare = innerAlong - total;
    // With 300 inside, two children of 100 and spacing 10, 90 is spare; flexibilities 1 and 2 add
    // 30 and 60, giving 130 and 160. When the children are too long nothing shrinks.
    if (spare > 0.0f && flexTotal > 0.0f) {
        for (size_t i = 0; i < children.size(); ++i) {
            const Vector2 flex = Flexible(children[i]);
            const float share = expandAlong ? 1.0f : (_vertical ? flex.y : flex.x);
            along[i] += spare * share / flexTotal;
        }
        total = innerAlong;
    }

    // After a share-out total equals the inner length, so start is 0 and alignment along the line
    // no longer matters.
    const float start = (innerAlong - total) * (_vertical ? AlignY() : AlignX());
    float cursor = start;
    for (size_t i = 0; i < children.size(); ++i) {
        Rect target;
        if (_vertical) {
            const float x = inner.x + (inner.width - across[i]) * AlignX();
            // The cursor counts down from the top edge while y grows upwards, hence the
            // subtraction.
            const float top = inner.YMax() - cursor;
            target = {x, top - along[i], across[i], along[i]};
        } else {
            const float y = inner.YMax() - across[i] - (inner.height - across[i]) * AlignY();
            target = {inner.x + cursor, y, along[i], across[i]};
        }
        children[i]->SetRectInParent(target, own);
        cursor += along[i] + Spacing;
    }
}
