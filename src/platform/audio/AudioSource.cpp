/*
 * Remembers the voice ids it started and drives them through the current audio device. Ended
 * voices are dropped lazily, by Prune on the next volume change or play, so IsPlaying asks the
 * device about the listed ids instead of trusting the list.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    Prune();
    // The voice's own scale is kept: a one-shot at 0.5 under volume 0.4 goes to 0.2.
    for (const Voice& v : _voices) Audio::Device().SetVolume(v.Id, _volume * v.Scale);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    Prune();
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    if (int id = Audio::Device().Play(clip, _volume * scale, Pitch, false); id > 0)
        _voices.push_back({id, scale});
}

void AudioSource::Play() {
    // Stopped before Prune, so the old voice can leave the list in the same call.
    if (_mainVoice > 0) Audio::Device().Stop(_mainVoice);
    _mainVoice = 0;
    Prune();
    if (!Clip) return;
    _mainVoice = Audio::Device().Play(*Clip, _volume, Pitch, Loop);
    if (_mainVoice > 0) _voices.push_back({_mainVoice, 1.0f});
}

void AudioSource::Stop() {
    for (const Voice& v : _voices) Audio::Device().Stop(v.Id);
    _voices.clear();
    _mainVoice = 0;
}

bool AudioSource::IsPlaying() const {
    return std::any_of(_voices.begin(), _voices.end(),
                       [](const Voice& v) { return Audio::Device().IsPlaying(v.Id); });
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Prune() {
    std::erase_if(_voices, [](const Voice& v) { return !Audio::Device().IsPlaying(v.Id); });
}
