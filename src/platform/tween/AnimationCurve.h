#pragma once
// A curve authored as keyframes (time, value and the slopes on either side), evaluated with cubic
// Hermite pieces between neighbouring keys and held flat beyond the first and last keys.

#include <vector>

struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (0, 0) to (1, 1).
    static AnimationCurve Linear();
    /// From (0, 0) to (1, 1), leaving with slope `startSlope` and arriving with `endSlope`.
    static AnimationCurve EaseBetween(float startSlope, float endSlope);

    /// The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    std::vector<Keyframe> _keys;
};
