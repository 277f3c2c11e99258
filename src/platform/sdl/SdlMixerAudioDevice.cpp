#include "platform/sdl/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

// Owns the samples its chunk points into: Mix_QuickLoad_RAW does not copy them, so Frames must not
// be resized or freed while Chunk exists.
struct SdlMixerAudioDevice::Converted {
    std::vector<Sint16> Frames;  // interleaved stereo
    Mix_Chunk* Chunk = nullptr;
    std::uint64_t LastPlayed = 0;
    std::size_t Bytes() const { return Frames.size() * sizeof(Sint16); }
    ~Converted() {
        if (Chunk) Mix_FreeChunk(Chunk);
    }
};

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // No changes allowed: SDL converts to the device, so clips are always 16-bit stereo here.
    if (Mix_OpenAudioDevice(SAMPLE_RATE, AUDIO_S16SYS, 2, 512, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice());
    // The finished mix (16-bit stereo, as opened) is limited before it reaches the driver.
    Mix_SetPostMix(
        [](void* self, Uint8* stream, int len) {
            static_cast<SdlMixerAudioDevice*>(self)->_limiter.Process(reinterpret_cast<std::int16_t*>(stream),
                                                                      static_cast<std::size_t>(len) / 2);
        },
        device.get());
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_name = std::string("SDL_mixer on ") + (driver ? driver : "an unknown driver");
    return device;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    _cache.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMixerAudioDevice::Converted* SdlMixerAudioDevice::Convert(const AudioClip& clip, int pitchStep) {
    const auto key = std::make_pair(clip.Id, pitchStep);
    // Id 0 does not count as a hit, since unrelated clips without an id share that key.
    if (auto it = _cache.find(key); it != _cache.end() && clip.Id != 0) {
        it->second->LastPlayed = ++_plays;
        return it->second.get();
    }
    auto converted = std::make_unique<Converted>();
    // Read the clip faster or slower: a higher pitch is a shorter sound.
    const double step = static_cast<double>(pitchStep) / 100.0 * clip.SampleRate / SAMPLE_RATE;
    const auto& in = clip.Samples;
    // A 22050 Hz clip at pitch step 100 has step 0.5, so 1000 samples become 2000 frames; at pitch
    // step 200 it has step 1 and stays at 1000.
    const size_t frames = in.empty() ? 0 : static_cast<size_t>(static_cast<double>(in.size()) / step);
    converted->Frames.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t j = static_cast<size_t>(at);
        const float frac = static_cast<float>(at - static_cast<double>(j));
        // Both indexes stop at the last sample, so the final frames blend it with itself instead
        // of reading past the end.
        const float a = in[std::min(j, in.size() - 1)], b = in[std::min(j + 1, in.size() - 1)];
        const float s = std::clamp(a + (b - a) * frac, -1.0f, 1.0f);
        const auto v = static_cast<Sint16>(std::lround(s * 32767.0f));
        converted->Frames.push_back(v);
        converted->Frames.push_back(v);
    }
    if (converted->Frames.empty()) return nullptr;
    converted->Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted->Frames.data()),
                                         static_cast<Uint32>(converted->Frames.size() * sizeof(Sint16)));
    if (!converted->Chunk) return nullptr;
    Converted* out = converted.get();
    out->LastPlayed = ++_plays;
    if (auto it = _cache.find(key); it != _cache.end()) {  // a clip without an id: replaced each time
        _cachedBytes -= it->second->Bytes();
        _cache.erase(it);
    }
    _cachedBytes += out->Bytes();
    _cache.emplace(key, std::move(converted));
    // The new entry is not on a channel yet, so it is named here, or Trim could free it before
    // Play starts it.
    Trim(out);
    return out;
}

bool SdlMixerAudioDevice::IsPlayingChunk(const Converted& converted) const {
    for (int c = 0; c < CHANNELS; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == converted.Chunk) return true;
    return false;
}

void SdlMixerAudioDevice::Trim(const Converted* keep) {
    while (_cachedBytes > CACHE_BYTES) {
        auto oldest = _cache.end();
        for (auto it = _cache.begin(); it != _cache.end(); ++it) {
            const Converted& c = *it->second;
            if (&c == keep || IsPlayingChunk(c)) continue;
            if (oldest == _cache.end() || c.LastPlayed < oldest->second->LastPlayed) oldest = it;
        }
        if (oldest == _cache.end()) return;  // everything left is being heard
        _cachedBytes -= oldest->second->Bytes();
        _cache.erase(oldest);
    }
}

int SdlMixerAudioDevice::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    // Rounding to hundredths limits the cached variants: 0.996 and 1.004 both become 100. The
    // lower bound keeps the resampling step from reaching zero through the pitch.
    const int pitchStep = std::clamp(static_cast<int>(std::lround(pitch * 100.0f)), 10, 400);
    Converted* converted = Convert(clip, pitchStep);
    if (!converted) return 0;
    const int channel = Mix_PlayChannel(-1, converted->Chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= CHANNELS) return 0;  // every voice busy: this sound is dropped
    const int voice = _nextVoice++;
    // Overwriting the entry also retires the voice that had this channel before.
    _voiceOfChannel[static_cast<size_t>(channel)] = voice;
    _volumeOfChannel[static_cast<size_t>(channel)] = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(channel);
    return voice;
}

int SdlMixerAudioDevice::ChannelOf(int voice) const {
    // Unused channels hold 0 and a failed Play returns 0, so it must not match a channel.
    if (voice <= 0) return -1;
    for (int c = 0; c < CHANNELS; ++c)
        if (_voiceOfChannel[static_cast<size_t>(c)] == voice) return Mix_Playing(c) ? c : -1;
    return -1;
}

void SdlMixerAudioDevice::ApplyVolume(int channel) {
    const float v = _volumeOfChannel[static_cast<size_t>(channel)] * _master * MixLimiter::VOICE_HEADROOM;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlMixerAudioDevice::SetVolume(int voice, float volume) {
    if (const int c = ChannelOf(voice); c >= 0) {
        _volumeOfChannel[static_cast<size_t>(c)] = std::clamp(volume, 0.0f, 1.0f);
        ApplyVolume(c);
    }
}

void SdlMixerAudioDevice::Stop(int voice) {
    if (const int c = ChannelOf(voice); c >= 0) Mix_HaltChannel(c);
}

bool SdlMixerAudioDevice::IsPlaying(int voice) const {
    return ChannelOf(voice) >= 0;
}

void SdlMixerAudioDevice::SetMasterVolume(float volume) {
    _master = std::clamp(volume, 0.0f, 1.0f);
    // The stored channel volumes stay as they were, so raising the master again restores the
    // balance.
    for (int c = 0; c < CHANNELS; ++c) ApplyVolume(c);
}
