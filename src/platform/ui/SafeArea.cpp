#include "platform/ui/SafeArea.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void SafeArea::ApplyLayout(const Canvas& canvas) {
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const Rect full = canvas.CanvasRect();
    const Rect safe = canvas.SafeAreaRect();
    if (full.width <= 0 || full.height <= 0) return;
    // Anchors as fractions of the canvas, so the inset follows the window without a size delta.
    rt->AnchorMin = {(safe.x - full.x) / full.width, (safe.y - full.y) / full.height};
    rt->AnchorMax = {(safe.XMax() - full.x) / full.width, (safe.YMax() - full.y) / full.height};
    rt->SizeDelta = {0, 0};
    rt->AnchoredPosition = {0, 0};
}
