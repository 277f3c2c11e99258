/*
 * Keeps the device and master volume in one function-local state built on first use. SetDevice and
 * Reset always leave a device in place, so Device() can dereference without a check.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/NullAudioDevice.h"

namespace {
struct AudioState {
    std::shared_ptr<AudioDevice> Device = std::make_shared<NullAudioDevice>();
    float Master = 1.0f;
};
AudioState& State() {
    static AudioState s;
    return s;
}
}  // namespace

void Audio::SetDevice(std::shared_ptr<AudioDevice> device) {
    auto& s = State();
    s.Device = device ? std::move(device) : std::make_shared<NullAudioDevice>();
    // The stored master is pushed in because a new device starts with its own level.
    s.Device->SetMasterVolume(s.Master);
}

AudioDevice& Audio::Device() {
    return *State().Device;
}

void Audio::SetMasterVolume(float volume) {
    auto& s = State();
    s.Master = std::clamp(volume, 0.0f, 1.0f);
    s.Device->SetMasterVolume(s.Master);
}

float Audio::MasterVolume() {
    return State().Master;
}

void Audio::Reset() {
    State() = AudioState{};
}
