#pragma once
// Base of the layout groups: padding, where the block of children sits (child alignment), and
// whether the group resizes itself to fit its children (as a list's content must, for scrolling).

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/LayoutController.h"

class RectTransform;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;
};

class LayoutGroup : public Component, public LayoutController {
public:
    RectOffset Padding;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;
    /// The group sets its own width / height to what its children need.
    bool FitWidthToContent = false;
    bool FitHeightToContent = false;

    void CalculateLayout(const Canvas& canvas) override;

    /// Active children with a rect transform that take part in the layout, in order.
    std::vector<RectTransform*> LayoutChildren() const;
    /// Preferred size of a child: its LayoutElement's, else its current size.
    static Vector2 PreferredSize(const RectTransform* child);
    /// The same, given the child's current size.
    static Vector2 PreferredSize(const RectTransform* child, Vector2 currentSize);
    /// A child's current size, given the group's own rect (`Size()` without walking up again).
    static Vector2 SizeInside(const RectTransform* child, const Rect& groupRect);
    static Vector2 Flexible(const RectTransform* child);

protected:
    /// Room the children need, padding included.
    virtual Vector2 ContentSize() const = 0;
    /// 0 left/top, 0.5 centre, 1 right/bottom.
    float AlignX() const;
    float AlignY() const;
    /// The group's rect minus padding, in the children's parent space.
    Rect InnerRect(const Rect& own) const;
};
