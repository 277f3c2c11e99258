#pragma once
// Draws the procedural icons from a few filled shapes, so the game needs no image files: each
// icon is laid out in a unit square and scaled to the target rectangle, tinted by a colour.

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/IconKind.h"

class Renderer;

class IconPainter {
public:
    /// Draws `icon` into `windowRect` (window pixels, the largest centred square is used).
    static void Draw(Renderer& renderer, IconKind icon, const Rect& windowRect, Color tint = Color::White());
    /// The icon's own main colour (for a matching label or outline).
    static Color MainColor(IconKind icon);
};
