#include "services/AudioController.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "services/GameAudioClips.h"

namespace {
// The pitch wobble is cosmetic: it has its own fixed-seed source so sounds never shift the
// game's random draws, and seeded runs replay the same with or without a sound device.
constexpr std::uint64_t PITCH_SEED = 0x5EED0A0D10ull;
}  // namespace

void AudioController::OnDestroy() {
    if (_shared == this) _shared = nullptr;
}

void AudioController::Awake() {
    _pitchRandom.Seed(PITCH_SEED);
    GameObject* object = GetGameObject();
    UIAudioSource = object->AddComponent<AudioSource>();
    GameplayAudioSource = object->AddComponent<AudioSource>();
    GameplayAudioSource->SetVolume(GAMEPLAY_VOLUME);
    MusicAudioSource = object->AddComponent<AudioSource>();
    MusicAudioSource->Loop = true;
    BladeAudioSource = object->AddComponent<AudioSource>();
    BladeAudioSource->SetVolume(BLADE_VOLUME);

    // The addresses only: the sounds may still be in the making, and are waited for when first played.
    const GameAudioClips& clips = GameAudioClips::Storage();
    AudioButtonClick = &clips.ButtonClick;
    AudioMusic = &clips.Music;
    AudioRopeButtonClick = &clips.RopeButtonClick;
    AudioRopeSolve = &clips.RopeSolve;
    AudioWin = &clips.Win;
    AudioArrowShoot = &clips.ArrowShoot;
    AudioArrowHit = &clips.ArrowHit;
    AudioWarriorHit = &clips.WarriorHit;
    AudioBladeRotate = &clips.BladeRotate;
    AudioWizardSpell = &clips.WizardSpell;
    AudioBladeHit = &clips.BladeHit;
    AudioUnlock = &clips.Unlock;
    AudioBoxOpen = &clips.BoxOpen;
    AudioBonus = &clips.Bonus;
    MusicAudioSource->Clip = AudioMusic;
}

void AudioController::Start() {
    // Music that is still being made starts on the frame it is ready, not holding up the first one.
    if (GameAudioClips::Ready())
        PlayMusic();
    else
        _musicPending = true;
}

void AudioController::Update() {
    if (_musicPending && GameAudioClips::Ready()) {
        _musicPending = false;
        PlayMusic();
    }
    // The sound device opens once the first frame is on screen; the music started before it went to
    // the silent stand-in and starts again on the real device.
    if (_musicWanted && MusicAudioSource && !MusicAudioSource->IsPlaying()) PlayMusic();
}

void AudioController::PlayAudioClick() {
    if (!UIAudioSource || !AudioButtonClick) return;
    GameAudioClips::Get();
    UIAudioSource->PlayOneShot(*AudioButtonClick, 1.0f);
}

void AudioController::PlayAudio(const AudioClip* clip, float level) {
    if (!GameplayAudioSource || !clip) return;
    GameAudioClips::Get();
    GameplayAudioSource->Pitch = 1.0f;
    GameplayAudioSource->PlayOneShot(*clip, level);
}

void AudioController::PlayAudioRandomPitch(const AudioClip* clip) {
    if (!GameplayAudioSource || !clip) return;
    GameAudioClips::Get();
    GameplayAudioSource->Pitch = _pitchRandom.Range(ButtonMinPitch, ButtonMaxPitch);
    GameplayAudioSource->PlayOneShot(*clip);
}

void AudioController::PlayOneShot(const AudioClip* clip) {
    PlayOneShot(clip, 1.0f);
}

void AudioController::PlayOneShot(const AudioClip* clip, float volume) {
    if (!UIAudioSource || !clip) return;
    GameAudioClips::Get();
    UIAudioSource->PlayOneShot(*clip, volume);
}

void AudioController::MuteSound(bool mute) {
    Audio::SetMasterVolume(mute ? 0.0f : 1.0f);
}

void AudioController::StopGameplayAudio() {
    if (GameplayAudioSource) GameplayAudioSource->SetVolume(0.0f);
}

void AudioController::StopMusic() {
    _musicPending = false;
    _musicWanted = false;
    if (!MusicAudioSource) return;
    _musicFade.Kill();
    AudioSource* music = MusicAudioSource;
    _musicFade =
        Tweens::To([music] { return music->Volume(); }, [music](float v) { music->SetVolume(v); }, 0.0f, 1.0f)
            .SetEase(Ease::OutQuad)
            .SetTarget(*this);
}

void AudioController::PlayMusic() {
    if (!MusicAudioSource || !AudioMusic) return;
    GameAudioClips::Get();
    _musicWanted = true;
    _musicFade.Kill();
    MusicAudioSource->SetVolume(MUSIC_VOLUME);
    if (!MusicAudioSource->IsPlaying()) MusicAudioSource->Play();
}

// Tells whether the clip may start now and, if so, records the start. The gap counts from the last
// accepted start: requests at 0.00, 0.04 and 0.07 s are answered yes, no, yes, because the refused
// one leaves the stored time alone.
bool AudioController::Spaced(const AudioClip* clip) {
    const double now = Time::TimeSinceStart();
    auto it = std::find_if(_lastStarts.begin(), _lastStarts.end(),
                           [clip](const LastStart& s) { return s.Clip == clip; });
    // Clips are told apart by address, and a clip's first request passes and adds its one entry to
    // the list.
    if (it == _lastStarts.end()) {
        _lastStarts.push_back({clip, now});
        return true;
    }
    if (now - it->At < BATTLE_REPEAT_GAP) return false;
    it->At = now;
    return true;
}

void AudioController::PlayBattleSound(const AudioClip* clip) {
    if (clip && Spaced(clip)) PlayAudioRandomPitch(clip);
}

void AudioController::PlayBladeSound(const AudioClip* clip) {
    if (!BladeAudioSource || !clip || !Spaced(clip)) return;
    GameAudioClips::Get();
    BladeAudioSource->Pitch = _pitchRandom.Range(ButtonMinPitch, ButtonMaxPitch);
    BladeAudioSource->PlayOneShot(*clip);
}
