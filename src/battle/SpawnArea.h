#pragma once
// A rectangular area of a level, centred on its object, that the level fills with generated
// enemies. Areas are never drawn.

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

class SpawnArea : public Component {
public:
    /// Width and height in world units.
    Vector2 Size{1.0f, 1.0f};
};
