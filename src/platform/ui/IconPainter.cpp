#include "platform/ui/IconPainter.h"

#include "platform/render/Renderer.h"

Color IconPainter::MainColor(IconKind) { return Color::White(); }

void IconPainter::Draw(Renderer& renderer, IconKind icon, const Rect& r, Color tint) {
    if (icon == IconKind::None) return;
    renderer.FillCircle(r.Center(), 0.4f * (r.width < r.height ? r.width : r.height), tint);
}
