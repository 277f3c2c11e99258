#pragma once
// Draws the procedural icons from a few filled shapes, so the game needs no image files: each
// icon is laid out in a unit square and scaled to the target rectangle, tinted by a colour. The
// engine draws its generic symbols itself; the game registers its own icons (currencies, unit
// portraits) with a painter and gets an IconKind for each.

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/IconKind.h"

class Renderer;
struct IconPen;

class IconPainter {
public:
    /// Draws a registered icon with the pen it is given.
    using Painter = void (*)(const IconPen& pen);

    /// Adds an icon under `name` and answers its kind; a name registered before keeps its kind and
    /// takes the new painter and colour.
    static IconKind Register(const std::string& name, Painter painter, Color mainColor);
    /// The kind registered under `name`; None when nothing is.
    static IconKind Find(const std::string& name);
    /// Draws `icon` into `windowRect` (window pixels, the largest centred square is used).
    static void Draw(Renderer& renderer, IconKind icon, const Rect& windowRect, Color tint = Color::White());
    /// The icon's own main colour (for a matching label or outline).
    static Color MainColor(IconKind icon);
};
