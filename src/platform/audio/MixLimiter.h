#pragma once
// Keeps the final mix below full scale: every voice is mixed with headroom, then this limiter
// brings the level back up (the make-up gain) and turns it down just enough, and only where,
// the sum would pass the ceiling. The gain falls ahead of a peak within the block it is given
// (so no sample is cut flat), holds through it and recovers slowly after it, so loud moments duck smoothly
// instead of clipping. Works on interleaved 16-bit samples in place; holds only its current gain, so the
// audio thread that calls it owns it.

#include <cstddef>
#include <cstdint>
#include <vector>

class MixLimiter {
public:
    /// The highest level a sample leaves with: about -1 dB below full scale.
    static constexpr float CEILING = 0.89f;
    /// Gain before the limit, making up for the headroom the voices were mixed with.
    static constexpr float MAKEUP_GAIN = 1.6f;
    /// How much quieter each voice is mixed, so that several loud ones rarely saturate the sum.
    static constexpr float VOICE_HEADROOM = 0.5f;

    MixLimiter(int sampleRate, int channels);

    /// Limits `count` interleaved samples in place.
    void Process(std::int16_t* samples, std::size_t count);
    /// The gain the last sample left with (make-up included).
    float Gain() const { return _gain * MAKEUP_GAIN; }

private:
    int _channels;
    std::size_t _attackFrames;
    float _attackStep;   // gain change per frame while falling ahead of a peak
    float _releaseStep;  // gain change per frame while recovering
    float _gain = 1.0f;  // the limiter's own part, 0 to 1
    std::vector<float> _envelope;
    std::vector<float> _held;
};
