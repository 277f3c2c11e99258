#pragma once
// The sound output on SDL_mixer: one mixer channel per voice, clips converted to the device's
// 16-bit stereo form (once per pitch step, resampled) and kept up to a memory budget, the longest
// unplayed going first. Voices are mixed with headroom and the final mix goes through a limiter,
// so a busy battle never clips. Opening may fail (no sound card, a driver refusing): the caller then
// plays silently on the null device.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixLimiter.h"

class SdlMixerAudioDevice : public AudioDevice {
public:
    static constexpr int CHANNELS = 24;
    static constexpr int SAMPLE_RATE = 44100;
    /// Bytes of converted sound kept for replays; sounds that are playing stay whatever their size.
    static constexpr std::size_t CACHE_BYTES = 6u << 20;

    /// Opens the audio device (the driver SDL_AUDIODRIVER names, or SDL's choice); null with a
    /// message when it cannot.
    static std::unique_ptr<SdlMixerAudioDevice> Open(std::string* error);
    ~SdlMixerAudioDevice() override;

    int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return _master; }
    std::string Name() const override { return _name; }
    /// Bytes of converted sound held at the moment.
    std::size_t CachedBytes() const { return _cachedBytes; }

private:
    struct Converted;
    SdlMixerAudioDevice() = default;
    Converted* Convert(const AudioClip& clip, int pitchStep);
    int ChannelOf(int voice) const;
    void ApplyVolume(int channel);
    bool IsPlayingChunk(const Converted& converted) const;
    void Trim(const Converted* keep);

    std::map<std::pair<std::uint64_t, int>, std::unique_ptr<Converted>> _cache;
    std::vector<int> _voiceOfChannel = std::vector<int>(CHANNELS, 0);
    std::vector<float> _volumeOfChannel = std::vector<float>(CHANNELS, 0.0f);
    std::size_t _cachedBytes = 0;
    std::uint64_t _plays = 0;
    int _nextVoice = 1;
    float _master = 1.0f;
    std::string _name;
    // Touched only by the audio thread, in the mixer's final step.
    MixLimiter _limiter{SAMPLE_RATE, 2};
};
