#pragma once
// Base of everything the canvas draws: a colour, whether it catches pointer hits, and the
// per-state tint buttons apply on top of the colour without overwriting it.

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

class Canvas;
class RectTransform;
class Renderer;

/// What a graphic gets when it is drawn.
struct UiDrawContext {
    Renderer* Target = nullptr;
    const Canvas* Owner = nullptr;
    Rect WindowRect;          ///< the element's rect in window pixels (top-left origin)
    float Alpha = 1.0f;       ///< canvas-group alpha of the element
    float PixelScale = 1.0f;  ///< window pixels per canvas unit, local scales included
};

class Graphic : public Component {
public:
    bool RaycastTarget = true;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    /// Multiplied over the colour when drawing (pressed and disabled looks).
    void SetStateTint(Color tint) { _stateTint = tint; }
    Color StateTint() const { return _stateTint; }
    /// The colour it is drawn with, before canvas-group alpha.
    Color DrawColor() const { return _color * _stateTint; }

    RectTransform* GetRectTransform() const;
    /// Whether a canvas point hits this graphic drawn at `canvasRect` (the rect by default).
    virtual bool HitTest(Vector2 canvasPoint, const Rect& canvasRect) const;
    /// Draws the graphic; the canvas calls it in hierarchy order.
    virtual void OnDraw(const UiDrawContext& context) = 0;

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
};
