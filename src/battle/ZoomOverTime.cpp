/*
 * Recomputes the scale from the level clock instead of accumulating it: speed 1 at 12 seconds
 * gives e^2, about 7.39.
 */
#include "battle/ZoomOverTime.h"

#include <cmath>

#include "platform/time/Time.h"

float ZoomOverTime::ScaleAt(float speedFactor, double secondsSinceLoad) {
    return static_cast<float>(std::exp(std::fmod(static_cast<double>(speedFactor) * secondsSinceLoad, 10.0)));
}

void ZoomOverTime::Update() {
    Scale = ScaleAt(speedFactor, Time::TimeSinceLevelLoad());
}
