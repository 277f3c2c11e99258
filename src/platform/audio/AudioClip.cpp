/*
 * Makes clips by moving the data in and numbering them from an atomic counter, so concurrent calls
 * get different ids.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>

AudioClip AudioClip::Make(std::string name, int sampleRate, std::vector<float> samples) {
    static std::atomic<std::uint64_t> next{1};
    AudioClip clip;
    clip.Name = std::move(name);
    clip.SampleRate = sampleRate;
    clip.Samples = std::move(samples);
    clip.Id = next.fetch_add(1);
    return clip;
}
