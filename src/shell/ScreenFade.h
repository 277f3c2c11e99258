#pragma once
// A full-screen colour drawn over everything (the scene-change overlay). It is drawn while its
// object is active, with the colour's alpha.

#include "platform/math/Color.h"
#include "platform/render/ScreenDrawable.h"

class ScreenFade : public ScreenDrawable {
public:
    Color FadeColor = Color::Clear();
    void DrawScreen(Renderer& renderer) override;
};
