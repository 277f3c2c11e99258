#pragma once
// A component drawn in screen space over the world (UI canvases, the fade overlay), in order of
// SortOrder; higher is drawn later, on top.

#include "platform/core/Component.h"

class Renderer;

class ScreenDrawable : public Component {
public:
    int SortOrder = 0;
    virtual void DrawScreen(Renderer& renderer) = 0;
};
