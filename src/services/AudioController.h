#pragma once
// Plays the game's sounds on four sources: interface clicks on the UI source, battle sounds on
// the gameplay source (with a slightly random pitch so repeats do not drone), the looping music,
// and the blades' swishes on their own source. Lives on the registry for the whole app run.

#include "platform/core/Component.h"
#include "platform/random/RandomGenerator.h"
#include "platform/tween/TweenHandle.h"

class AudioSource;
struct AudioClip;

class AudioController : public Component {
public:
    static constexpr float ButtonMinPitch = 0.8f;
    static constexpr float ButtonMaxPitch = 1.0f;
    /// Source volumes: the music sits under the interface and the battle.
    static constexpr float MUSIC_VOLUME = 0.35f;
    static constexpr float GAMEPLAY_VOLUME = 0.7f;
    static constexpr float BLADE_VOLUME = 0.6f;
    /// A battle clip starts at most once in this many seconds, so a big fight stays a texture
    /// and not a roar.
    static constexpr float BATTLE_REPEAT_GAP = 0.06f;

    AudioSource* UIAudioSource = nullptr;
    AudioSource* GameplayAudioSource = nullptr;
    AudioSource* MusicAudioSource = nullptr;
    AudioSource* BladeAudioSource = nullptr;

    const AudioClip* AudioButtonClick = nullptr;
    const AudioClip* AudioMusic = nullptr;
    const AudioClip* AudioRopeButtonClick = nullptr;
    const AudioClip* AudioRopeSolve = nullptr;
    const AudioClip* AudioWin = nullptr;
    const AudioClip* AudioArrowShoot = nullptr;
    const AudioClip* AudioArrowHit = nullptr;
    const AudioClip* AudioWarriorHit = nullptr;
    const AudioClip* AudioBladeRotate = nullptr;
    const AudioClip* AudioWizardSpell = nullptr;
    const AudioClip* AudioBladeHit = nullptr;
    const AudioClip* AudioUnlock = nullptr;
    const AudioClip* AudioBoxOpen = nullptr;
    const AudioClip* AudioBonus = nullptr;

    /// The app's one sound player, for the sound effects of every screen and of the battle's
    /// units; null before the start-up has made one (tools, bare tests). Process-wide like the
    /// audio device behind it.
    static AudioController* Shared() { return _shared; }
    /// Made the app's sound player by the start-up; it stops being one when destroyed.
    static void SetShared(AudioController* audio) { _shared = audio; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    /// The button click, once, at full volume on the UI source.
    void PlayAudioClick();
    /// `clip` once on the gameplay source at pitch 1 and volume `level`.
    void PlayAudio(const AudioClip* clip, float level);
    /// `clip` once on the gameplay source at a pitch between ButtonMinPitch and ButtonMaxPitch.
    void PlayAudioRandomPitch(const AudioClip* clip);
    void PlayOneShot(const AudioClip* clip);
    void PlayOneShot(const AudioClip* clip, float volume);
    /// The master volume: 0 when muted, else 1.
    void MuteSound(bool mute);
    /// Silences the gameplay source.
    void StopGameplayAudio();
    /// Fades the music to silence over a second.
    void StopMusic();
    /// Starts the music loop at its volume (again after StopMusic).
    void PlayMusic();
    /// A battle sound: random pitch on the gameplay source, at most once per BATTLE_REPEAT_GAP.
    void PlayBattleSound(const AudioClip* clip);
    /// A blade's swish or hit on the blade source, spaced like battle sounds.
    void PlayBladeSound(const AudioClip* clip);

private:
    bool Spaced(const AudioClip* clip);

    RandomGenerator _pitchRandom;
    bool _musicPending = false;  // asked for before its clip was made
    bool _musicWanted = false;   // played and not stopped since
    TweenHandle _musicFade;
    struct LastStart {
        const AudioClip* Clip;
        double At;
    };
    std::vector<LastStart> _lastStarts;

    static inline AudioController* _shared = nullptr;
};
