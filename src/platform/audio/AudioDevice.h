#pragma once
// The sound output as the engine reaches it: clips start on voices, each with its own volume
// and pitch, under one master volume. The SDL_mixer adapter plays them; the null device only
// counts them, for headless runs and tests.

#include <string>

struct AudioClip;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Starts `clip` at `volume` (0 to 1, before the master volume) and `pitch` (1: as made;
    /// 2: an octave up, twice as short). Returns a voice id (> 0), or 0 when nothing plays.
    virtual int Play(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    /// Changes the volume of a voice still playing; unknown or finished voices are ignored.
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    /// Scales every voice, those already playing included; 0 silences all of them at once.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    /// What plays the sound ("null", "SDL_mixer on pulseaudio" ...), for the log.
    virtual std::string Name() const = 0;
};
