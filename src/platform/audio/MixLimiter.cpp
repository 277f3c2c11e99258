#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace {
// The gain reaches a peak's level over this long before it, and recovers over this long after.
constexpr float ATTACK_SECONDS = 0.002f;
constexpr float RELEASE_SECONDS = 0.15f;
constexpr float FULL_SCALE = 32768.0f;
}  // namespace

MixLimiter::MixLimiter(int sampleRate, int channels)
    : _channels(std::max(1, channels)),
      _attackFrames(
          static_cast<std::size_t>(std::max(1.0f, ATTACK_SECONDS * static_cast<float>(sampleRate)))),
      _attackStep(1.0f / static_cast<float>(_attackFrames)),
      _releaseStep(1.0f / std::max(1.0f, RELEASE_SECONDS * static_cast<float>(sampleRate))) {}

void MixLimiter::Process(std::int16_t* samples, std::size_t count) {
    if (!samples) return;
    const std::size_t channels = static_cast<std::size_t>(_channels);
    const std::size_t frames = count / channels;
    if (frames == 0) return;
    _envelope.resize(frames);
    // The gain each frame may have at most for its loudest channel to stay under the ceiling...
    for (std::size_t f = 0; f < frames; ++f) {
        int peak = 0;
        for (std::size_t c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(static_cast<int>(samples[f * channels + c])));
        const float level = static_cast<float>(peak) / FULL_SCALE * MAKEUP_GAIN;
        _envelope[f] = level > CEILING ? CEILING / level : 1.0f;
    }
    // ...held over the attack window before each peak, so the frames leading up to it are turned
    // down as far as the peak is (none of them is cut to the ceiling on its own)...
    _held.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float lowest = _envelope[f];
        for (std::size_t k = f + 1; k < std::min(frames, f + _attackFrames); ++k)
            lowest = std::min(lowest, _envelope[k]);
        _held[f] = lowest;
    }
    // ...reached by a ramp rather than a step...
    for (std::size_t f = frames - 1; f-- > 0;) _held[f] = std::min(_held[f], _held[f + 1] + _attackStep);
    // ...and rising again slowly after it.
    for (std::size_t f = 0; f < frames; ++f) {
        _gain = std::min(_held[f], _gain + _releaseStep);
        const float g = _gain * MAKEUP_GAIN;
        for (std::size_t c = 0; c < channels; ++c) {
            std::int16_t& s = samples[f * channels + c];
            const float out = std::clamp(std::round(static_cast<float>(s) * g), -CEILING * FULL_SCALE,
                                         CEILING * FULL_SCALE);
            s = static_cast<std::int16_t>(out);
        }
    }
}
