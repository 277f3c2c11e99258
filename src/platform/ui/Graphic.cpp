/*
 * Gives graphics a plain rectangle hit test and looks up their RectTransform afresh on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject()->GetComponent<RectTransform>();
}

bool Graphic::HitTest(Vector2 canvasPoint, const Rect& canvasRect) const {
    return canvasRect.Contains(canvasPoint);
}
