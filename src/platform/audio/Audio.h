#pragma once
// The process's one sound output and its master volume (the listener's volume). Until the app
// installs a real device every sound goes to a null device, so headless runs, the simulator and
// tests play the same code silently.

#include <memory>

class AudioDevice;

class Audio {
public:
    /// Installs `device` (null: back to a fresh null device); the master volume carries over.
    static void SetDevice(std::shared_ptr<AudioDevice> device);
    static AudioDevice& Device();
    /// 0 to 1; applies at once to every sound playing and to every later one.
    static void SetMasterVolume(float volume);
    static float MasterVolume();
    /// A fresh null device at full volume (the engine's reset).
    static void Reset();
};
