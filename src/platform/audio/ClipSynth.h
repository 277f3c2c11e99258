#pragma once
// A small synthesiser for the game's sounds: voices (sine, triangle, square, saw or noise) with
// a frequency sweep, vibrato, an attack/decay/release envelope and one-pole filters, summed into
// a clip and scaled to a peak. Noise is seeded per voice, so the same recipe gives the same clip.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct SynthVoice {
    Wave Shape = Wave::Sine;
    /// Seconds into the clip, and how long the voice sounds.
    float Start = 0.0f;
    float Duration = 0.1f;
    /// The frequency moves exponentially from `FromHz` to `ToHz` over the duration.
    float FromHz = 440.0f;
    float ToHz = 440.0f;
    float Gain = 0.5f;
    /// Linear rise at the start; exponential fall with time constant `Decay` (0: none) after it;
    /// linear fade over the last `Release` seconds.
    float Attack = 0.005f;
    float Decay = 0.0f;
    float Release = 0.02f;
    /// One-pole filters (0: off), for noise and to soften bright waves.
    float LowPassHz = 0.0f;
    float HighPassHz = 0.0f;
    /// Pitch wobble: rate in Hz, depth in semitones.
    float VibratoHz = 0.0f;
    float VibratoDepth = 0.0f;
    std::uint32_t Seed = 1;
};

class ClipSynth {
public:
    static constexpr int SAMPLE_RATE = 44100;

    /// The frequency of a MIDI note number (69 is A4, 440 Hz).
    static float NoteHz(int midiNote);

    ClipSynth& Add(const SynthVoice& voice);
    /// A plucked or struck note: `shape` at `midiNote`, starting at `start` for `duration`.
    ClipSynth& Note(int midiNote, float start, float duration, float gain, Wave shape = Wave::Triangle,
                    float decay = 0.25f);

    /// Mixes the voices into a clip scaled so its loudest sample is `peak`. With `length` > 0 the
    /// clip is exactly that long and sound running past the end wraps to the start (a seamless
    /// loop); otherwise it ends with its last voice.
    AudioClip Build(std::string name, float peak = 0.8f, float length = 0.0f) const;

private:
    std::vector<SynthVoice> _voices;
};
