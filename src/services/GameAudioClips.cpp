#include "services/GameAudioClips.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/audio/ClipSynth.h"

namespace {
// MIDI note numbers.
constexpr int C4 = 60, G4 = 67, C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, B5 = 83, C6 = 84, E6 = 88,
              G6 = 91;
constexpr int C3 = 48, F3 = 53, G3 = 55, A2 = 45;

SynthVoice Tone(Wave shape, float from, float to, float duration, float gain, float decay,
                float start = 0.0f) {
    SynthVoice v;
    v.Shape = shape;
    v.FromHz = from;
    v.ToHz = to;
    v.Duration = duration;
    v.Gain = gain;
    v.Decay = decay;
    v.Start = start;
    v.Attack = 0.002f;
    // The release is 0.03 s but takes no more than 40 % of a short voice: 0.1 s gets 0.03 s, while
    // 0.05 s gets 0.02 s.
    v.Release = std::min(0.03f, duration * 0.4f);
    return v;
}

// Reuses Tone for the envelope, with both frequencies 0 because noise has no pitch. `low` is the
// low-pass cutoff and so the upper limit of the band: 5000 and 1800 keep roughly what lies between
// 1800 and 5000 Hz.
SynthVoice Noise(float duration, float gain, float low, float high, float decay, std::uint32_t seed,
                 float start = 0.0f) {
    SynthVoice v = Tone(Wave::Noise, 0.0f, 0.0f, duration, gain, decay, start);
    v.LowPassHz = low;
    v.HighPassHz = high;
    v.Seed = seed;
    return v;
}

AudioClip Click(const char* name, float from, float to) {
    return ClipSynth()
        .Add(Tone(Wave::Sine, from, to, 0.05f, 1.0f, 0.012f))
        .Add(Noise(0.012f, 0.25f, 5000, 1800, 0.004f, 7))
        .Build(name, 0.6f);
}

AudioClip MusicLoop() {
    // Eight bars at 100 beats a minute in C major pentatonic: a plucked melody over a soft bass
    // and a light off-beat shaker. 19.2 s, looped without a seam.
    constexpr float BEAT = 0.6f;
    ClipSynth synth;
    const int bass[8] = {C3, A2, F3, G3, C3, A2, F3, G3};
    // A bar is four beats, or 2.4 s. The bass plays its root for two beats, then the same note 12
    // semitones up, more quietly, for the other two.
    for (int bar = 0; bar < 8; ++bar) {
        const float at = static_cast<float>(bar) * 4 * BEAT;
        synth.Note(bass[bar], at, 2 * BEAT, 0.32f, Wave::Sine, 0.9f);
        synth.Note(bass[bar] + 12, at + 2 * BEAT, 2 * BEAT, 0.18f, Wave::Sine, 0.7f);
        // The extra half beat puts each shaker hit between two beats: bar 1, beat 2 falls at 2.4 +
        // 2.5 * 0.6 = 3.9 s. The seeds run from 100 to 131, a different one for each of the 32
        // hits.
        for (int beat = 0; beat < 4; ++beat)
            synth.Add(Noise(0.05f, 0.05f, 9000, 5000, 0.015f,
                            100u + static_cast<std::uint32_t>(bar * 4 + beat),
                            at + (static_cast<float>(beat) + 0.5f) * BEAT));
    }
    // Melody: note, beat it starts on, beats it lasts.
    struct M {
        int Note;
        float Beat, Length;
    };
    // Each note starts where the one before it ends, and the last runs from beat 28 to beat 32,
    // the full eight bars; a changed length means moving the starts after it.
    const M melody[] = {{E5, 0, 1},  {G5, 1, 1},  {A5, 2, 2},  {G5, 4, 1},  {E5, 5, 1},  {D5, 6, 2},
                        {C5, 8, 1},  {D5, 9, 1},  {E5, 10, 1}, {G5, 11, 1}, {E5, 12, 2}, {D5, 14, 2},
                        {E5, 16, 1}, {G5, 17, 1}, {A5, 18, 1}, {C6, 19, 1}, {A5, 20, 2}, {G5, 22, 2},
                        {E5, 24, 1}, {D5, 25, 1}, {C5, 26, 1}, {D5, 27, 1}, {C5, 28, 4}};
    for (const M& m : melody)
        synth.Note(m.Note, m.Beat * BEAT, m.Length * BEAT, 0.22f, Wave::Triangle, 0.35f);
    // The second half answers an octave lower on a softer voice.
    for (const M& m : melody)
        synth.Note(m.Note - 12, (m.Beat + 16) * BEAT, m.Length * BEAT, 0.16f, Wave::Sine, 0.4f);
    return synth.Build("Music", 0.7f, 32 * BEAT);
}

GameAudioClips Make() {
    GameAudioClips c;
    c.ButtonClick = Click("ButtonClick", 1500, 900);
    c.RopeButtonClick = Click("RopeButtonClick", 950, 700);
    // The second note enters at 0.1 s, before the first ends at 0.18 s, so the two run into each
    // other.
    c.RopeSolve = ClipSynth().Note(E5, 0, 0.18f, 0.5f).Note(A5, 0.1f, 0.35f, 0.5f).Build("RopeSolve", 0.6f);

    ClipSynth win;
    const int arpeggio[] = {C5, E5, G5, C6};
    // Notes start 0.11 s apart but last 0.25 s, so they overlap; the fourth starts at 0.33 s and
    // is held for 0.8 s. Each is doubled an octave higher at a low gain.
    for (int i = 0; i < 4; ++i) {
        win.Note(arpeggio[i], 0.11f * static_cast<float>(i), i == 3 ? 0.8f : 0.25f, 0.5f, Wave::Triangle,
                 0.3f);
        win.Note(arpeggio[i] + 12, 0.11f * static_cast<float>(i), 0.2f, 0.12f, Wave::Sine, 0.1f);
    }
    // This low C starts and ends together with the held top note.
    win.Note(C4, 0.33f, 0.8f, 0.3f, Wave::Sine, 0.4f);
    c.Win = win.Build("Win", 0.65f);

    c.ArrowShoot = ClipSynth()
                       .Add(Noise(0.14f, 0.6f, 3500, 900, 0.05f, 11))
                       .Add(Tone(Wave::Triangle, 260, 190, 0.09f, 0.5f, 0.03f))
                       .Build("ArrowShoot", 0.45f);
    c.ArrowHit = ClipSynth()
                     .Add(Tone(Wave::Sine, 190, 80, 0.09f, 1.0f, 0.03f))
                     .Add(Noise(0.04f, 0.4f, 1600, 200, 0.012f, 13))
                     .Build("ArrowHit", 0.5f);
    // A falling thump and a noise burst make the blow; the two faint, nearly level tones, at 620
    // and 930 Hz, add a short ring.
    c.WarriorHit = ClipSynth()
                       .Add(Tone(Wave::Sine, 160, 70, 0.1f, 1.0f, 0.035f))
                       .Add(Noise(0.07f, 0.55f, 2600, 400, 0.02f, 17))
                       .Add(Tone(Wave::Sine, 620, 600, 0.08f, 0.15f, 0.025f))
                       .Add(Tone(Wave::Sine, 930, 910, 0.06f, 0.1f, 0.02f))
                       .Build("WarriorHit", 0.5f);
    SynthVoice swish = Noise(0.28f, 0.8f, 1400, 300, 0.0f, 19);
    // Tone's 0.002 s attack suits a hit, not a swish. Here the rise takes 0.09 s and the fall 0.17
    // s of the 0.28 s, leaving 0.02 s between them.
    swish.Attack = 0.09f;
    swish.Release = 0.17f;
    c.BladeRotate = ClipSynth().Add(swish).Build("BladeRotate", 0.35f);
    c.BladeHit = ClipSynth()
                     .Add(Tone(Wave::Sine, 900, 520, 0.07f, 0.6f, 0.02f))
                     .Add(Noise(0.03f, 0.4f, 6000, 2000, 0.008f, 23))
                     .Add(Tone(Wave::Sine, 140, 70, 0.07f, 0.6f, 0.025f))
                     .Build("BladeHit", 0.45f);
    SynthVoice spell = Tone(Wave::Sine, 480, 1150, 0.38f, 0.6f, 0.0f);
    spell.Attack = 0.04f;
    spell.Release = 0.2f;
    spell.VibratoHz = 7.0f;
    spell.VibratoDepth = 0.6f;
    // Copied only after the envelope and vibrato are set, so the shimmer shares them. Doubling
    // both ends keeps it an octave above the spell for the whole glide, from 960 to 2300 Hz.
    SynthVoice shimmer = spell;
    shimmer.Shape = Wave::Triangle;
    shimmer.FromHz *= 2;
    shimmer.ToHz *= 2;
    shimmer.Gain = 0.18f;
    shimmer.LowPassHz = 5000;
    c.WizardSpell = ClipSynth().Add(spell).Add(shimmer).Build("WizardSpell", 0.45f);

    ClipSynth unlock;
    const int rise[] = {G4, C5, E5, G5, C6};
    // Starts are 0.07 s apart, so the fifth note, the one held for 0.6 s, begins at 0.28 s, just
    // when the high note below joins in.
    for (int i = 0; i < 5; ++i)
        unlock.Note(rise[i], 0.07f * static_cast<float>(i), i == 4 ? 0.6f : 0.16f, 0.45f, Wave::Triangle,
                    0.25f);
    unlock.Note(C6 + 12, 0.28f, 0.5f, 0.1f, Wave::Sine, 0.3f);
    c.Unlock = unlock.Build("Unlock", 0.6f);

    // The thump lasts 0.15 s, and three rising notes follow at 0.12, 0.18 and 0.24 s, the first of
    // them overlapping its tail.
    c.BoxOpen = ClipSynth()
                    .Add(Tone(Wave::Sine, 120, 60, 0.15f, 0.8f, 0.05f))
                    .Add(Noise(0.12f, 0.4f, 900, 100, 0.04f, 29))
                    .Note(C6, 0.12f, 0.2f, 0.25f, Wave::Sine, 0.12f)
                    .Note(E6, 0.18f, 0.2f, 0.22f, Wave::Sine, 0.12f)
                    .Note(G6, 0.24f, 0.4f, 0.2f, Wave::Sine, 0.2f)
                    .Build("BoxOpen", 0.6f);
    c.Bonus = ClipSynth()
                  .Note(B5, 0, 0.08f, 0.5f, Wave::Triangle, 0.2f)
                  .Note(E6, 0.07f, 0.35f, 0.5f, Wave::Triangle, 0.15f)
                  .Build("Bonus", 0.55f);
    // Two notes, each doubled an octave higher at a gain of 0.12 against 0.5; the second enters at
    // 0.16 s while the first still sounds.
    c.Notification = ClipSynth()
                         .Note(G5, 0, 0.5f, 0.5f, Wave::Sine, 0.25f)
                         .Note(G5 + 12, 0, 0.3f, 0.12f, Wave::Sine, 0.1f)
                         .Note(C6, 0.16f, 0.7f, 0.5f, Wave::Sine, 0.3f)
                         .Note(C6 + 12, 0.16f, 0.4f, 0.12f, Wave::Sine, 0.12f)
                         .Build("Notification", 0.7f);
    c.Music = MusicLoop();
    return c;
}
}  // namespace

namespace {
struct Clips {
    GameAudioClips Made;
    std::atomic<bool> Done{false};
    std::mutex Mutex;
    // Declared last: joined before the clips it writes are destroyed at exit.
    struct Maker {
        std::thread Thread;
        ~Maker() {
            if (Thread.joinable()) Thread.join();
        }
    } Background;
};
Clips& C() {
    static Clips clips;
    return clips;
}
}  // namespace

const GameAudioClips& GameAudioClips::Storage() {
    return C().Made;
}

const GameAudioClips& GameAudioClips::Get() {
    Clips& c = C();
    if (c.Done.load(std::memory_order_acquire)) return c.Made;
    std::lock_guard<std::mutex> lock(c.Mutex);
    if (c.Background.Thread.joinable()) c.Background.Thread.join();
    if (!c.Done.load(std::memory_order_acquire)) {
        c.Made = Make();
        c.Done.store(true, std::memory_order_release);
    }
    return c.Made;
}

void GameAudioClips::MakeInBackground() {
    Clips& c = C();
    std::lock_guard<std::mutex> lock(c.Mutex);
    if (c.Done.load(std::memory_order_acquire) || c.Background.Thread.joinable()) return;
    c.Background.Thread = std::thread([&c] {
        c.Made = Make();
        c.Done.store(true, std::memory_order_release);
    });
}

bool GameAudioClips::Ready() {
    Clips& c = C();
    if (c.Done.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(c.Mutex);
    return !c.Background.Thread.joinable();
}

std::vector<const AudioClip*> GameAudioClips::All() const {
    // This list is kept by hand: a new clip field is left out until it is added here. The pointers
    // refer into this object and last only as long as it does.
    return {&ButtonClick, &Music,    &RopeButtonClick, &RopeSolve,   &Win,
            &ArrowShoot,  &ArrowHit, &WarriorHit,      &BladeRotate, &WizardSpell,
            &BladeHit,    &Unlock,   &BoxOpen,         &Bonus,       &Notification};
}
