#pragma once
// A small backdrop effect: drives a material's "_Scale" with e ^ ((speed x time since load) mod 10).

#include <string>

#include "platform/core/Component.h"

class ZoomOverTime : public Component {
public:
    static constexpr const char* SCALE_PROPERTY = "_Scale";
    float speedFactor = 1.0f;
    /// The material's float property, as the effect last set it.
    float Scale = 1.0f;

    static float ScaleAt(float speedFactor, double secondsSinceLoad);
    void Update() override;
};
