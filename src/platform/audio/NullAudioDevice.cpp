/*
 * Simulates playback by storing an end time for each voice and comparing it with the engine clock
 * when asked, so voices end without an update call. Ended entries stay in the map until stopped or
 * purged.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/time/Time.h"

int NullAudioDevice::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    const int voice = _next++;
    // Purges only ended voices, so the map can outgrow KEEP while more are playing.
    if (_voices.size() > KEEP) std::erase_if(_voices, [this](const auto& v) { return !IsPlaying(v.first); });
    // Pitch 2 turns 3 s into 1.5 s; the floor keeps a zero or negative pitch from breaking the
    // division.
    const double length = clip.Length() / std::max(0.01f, pitch);
    _voices[voice] = {loop ? -1.0 : Time::TimeSinceStart() + length, volume};
    _plays.push_back({clip.Name, volume, pitch, loop, voice, _master});
    if (_plays.size() > KEEP) _plays.pop_front();
    ++_count;
    return voice;
}

void NullAudioDevice::SetVolume(int voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.Volume = volume;
}

void NullAudioDevice::Stop(int voice) {
    _voices.erase(voice);
}

bool NullAudioDevice::IsPlaying(int voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return false;
    return it->second.EndsAt < 0.0 || Time::TimeSinceStart() < it->second.EndsAt;
}

float NullAudioDevice::VoiceVolume(int voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && IsPlaying(voice) ? it->second.Volume : -1.0f;
}
