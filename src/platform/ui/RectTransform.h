#pragma once
// The placement of a UI element inside its parent's rectangle: anchors (fractions of the parent
// rect), a pivot, a position relative to the anchors and a size added to the anchored span.
// UI units are canvas units with y up, as the reference resolution gives them.

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

class Canvas;

/// Maps a rect transform's layout space to canvas space: canvas = Offset + Scale * layout.
struct UiSpace {
    Vector2 Offset;
    Vector2 Scale{1.0f, 1.0f};
    Vector2 Apply(Vector2 p) const { return {Offset.x + Scale.x * p.x, Offset.y + Scale.y * p.y}; }
    Rect Apply(const Rect& r) const {
        Vector2 a = Apply(Vector2{r.x, r.y});
        return {a.x, a.y, r.width * Scale.x, r.height * Scale.y};
    }
};

class RectTransform final : public Component {
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor reference point, in canvas units.
    Vector2 AnchoredPosition;
    /// Size added to the span between the anchors (the plain size when both anchors meet).
    Vector2 SizeDelta{100.0f, 100.0f};

    /// The rectangle this element takes inside `parentRect` (both before any local scale).
    Rect ComputeRect(const Rect& parentRect) const;
    /// The element's rectangle in its parent's layout space.
    Rect LayoutRect() const;
    /// The element's rectangle in canvas units, scales of the element and its parents applied.
    Rect WorldRect() const;
    /// How this element's layout space maps to canvas units (its own local scale included).
    UiSpace Space() const;
    /// Size of the element's rectangle before scaling.
    Vector2 Size() const;

    /// The nearest rect transform above this one, or null at the top of a canvas.
    RectTransform* ParentRect() const;
    /// The canvas this element is drawn by (the root canvas above it), or null.
    Canvas* GetCanvas() const;

    // Placement helpers.
    /// Fills the parent, inset by the given margins.
    void SetStretch(float left = 0, float right = 0, float top = 0, float bottom = 0);
    /// A fixed size at `anchor` (and pivot) of the parent, offset by `position`.
    void SetFixed(Vector2 anchor, Vector2 size, Vector2 position = {});
    /// Spans the parent's width at a vertical anchor, with a fixed height.
    void SetHorizontalStretch(float anchorY, float height, float y = 0, float left = 0, float right = 0);
    /// Spans the parent's height at a horizontal anchor, with a fixed width.
    void SetVerticalStretch(float anchorX, float width, float x = 0, float top = 0, float bottom = 0);
    /// Sets the size along an axis keeping the anchors (what layout groups and fitters use).
    void SetSizeWithCurrentAnchors(int axis, float size, const Rect& parentRect);
    /// Places the element at `target` (parent layout space) keeping its anchors and pivot.
    void SetRectInParent(const Rect& target, const Rect& parentRect);

    /// Shortcut to the anchored position's y, which screens tween.
    float AnchoredY() const { return AnchoredPosition.y; }
    void SetAnchoredY(float y) { AnchoredPosition.y = y; }

    static constexpr Vector2 TopLeft{0, 1};
    static constexpr Vector2 Top{0.5f, 1};
    static constexpr Vector2 TopRight{1, 1};
    static constexpr Vector2 Left{0, 0.5f};
    static constexpr Vector2 Center{0.5f, 0.5f};
    static constexpr Vector2 Right{1, 0.5f};
    static constexpr Vector2 BottomLeft{0, 0};
    static constexpr Vector2 Bottom{0.5f, 0};
    static constexpr Vector2 BottomRight{1, 0};

private:
    static constexpr int MAX_NESTING = 64;
    /// This element and the rect transforms above it, each the ParentRect of the one before (up to
    /// MAX_NESTING), into `nested`; `outer` is the rect the topmost one is placed in. 0 for a root
    /// canvas's own object (`outer` is then its rect), -1 for a hierarchy too deep.
    int NestingChain(const RectTransform** nested, Rect& outer) const;
    /// LayoutRect and Space through the parents' own (the definitions the walks follow).
    Rect NestedLayoutRect() const;
    UiSpace NestedSpace() const;
    /// This element's space inside its parent's, given its layout rect.
    UiSpace InParentSpace(const UiSpace& parent, const Rect& layoutRect) const;
};
