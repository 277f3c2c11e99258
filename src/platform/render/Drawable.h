#pragma once
// A component drawn in world space through the main camera, in order of SortingOrder (then
// creation order). Sprites, particles and trails derive from it.

#include "platform/core/Component.h"

class Renderer;
class Camera;

class Drawable : public Component {
public:
    int SortingOrder = 0;
    virtual void Draw(Renderer& renderer, const Camera& camera) = 0;
};
