#pragma once
// A device that plays nothing but remembers what it was asked: the last plays with their clip,
// volume and pitch, and which voices are still "playing" (a voice ends after its clip's length
// of engine time; looped voices until stopped). Used headless without sound and in tests.

#include <cstdint>
#include <deque>
#include <map>

#include "platform/audio/AudioDevice.h"

class NullAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        std::string Clip;
        float Volume = 0.0f;
        float Pitch = 1.0f;
        bool Loop = false;
        int Voice = 0;
        /// The master volume when it started.
        float Master = 1.0f;
    };
    /// Plays kept for inspection (the oldest go first).
    static constexpr size_t KEEP = 256;

    int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override { _master = volume; }
    float MasterVolume() const override { return _master; }
    std::string Name() const override { return "null"; }

    const std::deque<PlayRecord>& Plays() const { return _plays; }
    std::int64_t PlayCount() const { return _count; }
    /// The volume a voice has now (before the master volume), or -1 when it is not playing.
    float VoiceVolume(int voice) const;
    void ClearPlays() { _plays.clear(); }

private:
    struct Voice {
        double EndsAt;  // engine time; negative: loops until stopped
        float Volume;
    };
    std::deque<PlayRecord> _plays;
    std::map<int, Voice> _voices;
    std::int64_t _count = 0;
    int _next = 1;
    float _master = 1.0f;
};
