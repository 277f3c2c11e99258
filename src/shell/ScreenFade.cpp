/*
 * Fills the whole output with FadeColor, drawing nothing at zero alpha.
 */
#include "shell/ScreenFade.h"

#include "platform/render/Renderer.h"

void ScreenFade::DrawScreen(Renderer& renderer) {
    if (FadeColor.a <= 0.0f) return;
    Vector2 size = renderer.OutputSize();
    renderer.FillRect({0, 0, size.x, size.y}, FadeColor);
}
