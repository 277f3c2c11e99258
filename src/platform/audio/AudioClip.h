#pragma once
// A sound held in memory: mono samples in [-1, 1] at a sample rate. Each clip made with `Make`
// gets its own id, which devices use to cache what they build from it.

#include <cstdint>
#include <string>
#include <vector>

struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;
    /// Unique per made clip; 0 for a default-constructed one.
    std::uint64_t Id = 0;

    /// Seconds of sound.
    float Length() const {
        return SampleRate > 0 ? static_cast<float>(Samples.size()) / static_cast<float>(SampleRate) : 0.0f;
    }
    static AudioClip Make(std::string name, int sampleRate, std::vector<float> samples);
};
