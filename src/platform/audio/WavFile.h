#pragma once
// Writes a clip as a 16-bit mono PCM WAV file, for platforms that want a sound as a file (the
// notification sound), and reads such files back.

#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"

class WavFile {
public:
    /// False with a message when the file cannot be written.
    static bool Write(const AudioClip& clip, const std::string& path, std::string* error = nullptr);
    /// Reads a 16-bit PCM WAV (mono, or the first channel of several); nullopt when it is not one.
    static std::optional<AudioClip> Read(const std::string& path, std::string* error = nullptr);
};
