/*
 * Renders each queued voice sample by sample: an oscillator, then low-pass, high-pass, envelope
 * and gain, added into one shared mix. Voices may overlap freely because Build scales the sum to
 * the peak only once all are in. Add and Note just queue recipes, and Build leaves the queue as it
 * was, so it can run again.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float TWO_PI = 6.28318530718f;

float Oscillator(Wave shape, float phase, std::uint32_t& noise) {
    switch (shape) {
        case Wave::Sine:
            return std::sin(TWO_PI * phase);
        case Wave::Triangle:
            // Starts at its top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
            return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
        case Wave::Noise:
            // A xorshift step: the state carries over between samples and must not be 0, which
            // would stay 0.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0.0f;
}

/// The coefficient of a one-pole low-pass at `hz`.
float PoleCoefficient(float hz) {
    return 1.0f - std::exp(-TWO_PI * hz / static_cast<float>(ClipSynth::SAMPLE_RATE));
}
}  // namespace

float ClipSynth::NoteHz(int midiNote) {
    // Twelve notes double the frequency: 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

ClipSynth& ClipSynth::Add(const SynthVoice& voice) {
    _voices.push_back(voice);
    return *this;
}

ClipSynth& ClipSynth::Note(int midiNote, float start, float duration, float gain, Wave shape, float decay) {
    SynthVoice v;
    v.Shape = shape;
    v.Start = start;
    v.Duration = duration;
    v.FromHz = v.ToHz = NoteHz(midiNote);
    v.Gain = gain;
    v.Attack = 0.008f;
    v.Decay = decay;
    // Capped at half the note, so a 0.05 s note fades over its last 0.025 s.
    v.Release = std::min(0.06f, duration * 0.5f);
    // Bright waves lose their edge so that nothing sounds harsh.
    if (shape != Wave::Sine) v.LowPassHz = std::min(6000.0f, v.FromHz * 6.0f);
    return Add(v);
}

AudioClip ClipSynth::Build(std::string name, float peak, float length) const {
    const float rate = static_cast<float>(SAMPLE_RATE);
    float end = 0.0f;
    for (const auto& v : _voices) end = std::max(end, v.Start + v.Duration);
    const bool loop = length > 0.0f;
    const size_t total = static_cast<size_t>(std::ceil((loop ? length : end) * rate));
    // At least one sample, so the wrap below never divides by zero.
    std::vector<float> mix(std::max<size_t>(total, 1), 0.0f);

    for (const auto& v : _voices) {
        const size_t first = static_cast<size_t>(v.Start * rate);
        const size_t count = static_cast<size_t>(v.Duration * rate);
        // A coefficient of 1 makes the low-pass follow its input exactly, which turns it off.
        const float lp = v.LowPassHz > 0.0f ? PoleCoefficient(v.LowPassHz) : 1.0f;
        const float hp = v.HighPassHz > 0.0f ? PoleCoefficient(v.HighPassHz) : 0.0f;
        const float ratio = v.FromHz > 0.0f ? v.ToHz / v.FromHz : 1.0f;
        std::uint32_t noise = v.Seed ? v.Seed : 1u;
        // Sweep and decay advance by a constant factor each sample.
        const float sweepStep = count > 0 ? std::pow(ratio, 1.0f / static_cast<float>(count)) : 1.0f;
        // After `Decay` seconds the product of these steps is 1/e, about 0.37.
        const float decayStep = v.Decay > 0.0f ? std::exp(-1.0f / (v.Decay * rate)) : 1.0f;
        float baseHz = v.FromHz, decay = 1.0f;
        float phase = 0.0f, low = 0.0f, slow = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / rate;
            float hz = baseHz;
            baseHz *= sweepStep;
            if (v.VibratoHz > 0.0f)
                hz *= std::pow(2.0f, v.VibratoDepth * std::sin(TWO_PI * v.VibratoHz * t) / 12.0f);
            phase += hz / rate;
            // Keeps the phase in [0, 1), the range the oscillator shapes expect.
            phase -= std::floor(phase);
            float s = Oscillator(v.Shape, phase, noise);
            low += lp * (s - low);
            s = low;
            if (hp > 0.0f) {
                // The high-pass subtracts a slowly following average, leaving only the faster
                // movement.
                slow += hp * (s - slow);
                s -= slow;
            }
            float level = 1.0f;
            if (t < v.Attack) {
                level = t / v.Attack;
            } else {
                // Decay starts counting only after the attack, so the level falls from the full 1
                // the rise reached.
                level = decay;
                decay *= decayStep;
            }
            const float left = v.Duration - t;
            if (v.Release > 0.0f && left < v.Release) level *= std::max(0.0f, left / v.Release);
            size_t at = first + i;
            if (at >= mix.size()) {
                if (!loop) break;
                // In a 2 s loop of 88200 samples, position 88300 is added at 100.
                at %= mix.size();
            }
            mix[at] += s * v.Gain * level;
        }
    }

    float loudest = 0.0f;
    for (float s : mix) loudest = std::max(loudest, std::fabs(s));
    // A silent mix has no peak to scale by and stays silent.
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    for (float& s : mix) s *= scale;
    if (!loop) {
        // A few milliseconds of fade at both ends keep the edges from clicking.
        const size_t edge = std::min(mix.size() / 2, static_cast<size_t>(0.002f * rate));
        for (size_t i = 0; i < edge; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(edge);
            mix[i] *= g;
            mix[mix.size() - 1 - i] *= g;
        }
    }
    return AudioClip::Make(std::move(name), SAMPLE_RATE, std::move(mix));
}
