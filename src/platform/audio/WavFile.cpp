/*
 * Converts between float samples and the little-endian chunks of a WAV file. Write builds the
 * whole file in memory behind a fixed 44-byte header. Read loads everything, then walks the chunks
 * until it has seen a usable format followed by its data, skipping the chunks it does not need.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t Get32(const std::string& s, size_t at) {
    std::uint32_t v = 0;
    // Highest byte first, so 44 AC 00 00 in hex gives 44100. The unsigned cast stops bytes above
    // 127 from sign-extending.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}
std::uint16_t Get16(const std::string& s, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}
void Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

bool WavFile::Write(const AudioClip& clip, const std::string& path, std::string* error) {
    const auto frames = static_cast<std::uint32_t>(clip.Samples.size());
    std::string out;
    out.reserve(44 + frames * 2);
    out += "RIFF";
    // Counts what follows this field: 10 samples make 20 data bytes, so 56 here and 64 in the
    // file.
    Put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(clip.SampleRate));
    // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit
    // mono.
    Put32(out, static_cast<std::uint32_t>(clip.SampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, frames * 2);
    for (float s : clip.Samples) {
        // Clamped first, since a louder sample would wrap to the opposite sign in the 16-bit cast.
        // Read divides by 32768, so 1.0 comes back as about 0.99997.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A stream that failed to open fails here too, so one check covers both.
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        Fail(error, "cannot write " + path);
        return false;
    }
    return true;
}

std::optional<AudioClip> WavFile::Read(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    const std::string s((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
        Fail(error, path + " is not a WAV file");
        return std::nullopt;
    }
    int channels = 0, rate = 0, bits = 0;
    for (size_t at = 12; at + 8 <= s.size();) {
        const std::string id = s.substr(at, 4);
        const std::uint32_t size = Get32(s, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps `body` within the file, so the subtraction cannot underflow. A
        // chunk claiming more than is left ends the search.
        if (size > s.size() - body) break;
        if (id == "fmt " && size >= 16) {
            channels = Get16(s, body + 2);
            rate = static_cast<int>(Get32(s, body + 4));
            bits = Get16(s, body + 14);
            if (Get16(s, body) != 1) break;
        } else if (id == "data" && channels > 0 && bits == 16) {
            std::vector<float> samples;
            const size_t step = static_cast<size_t>(channels) * 2;
            // Steps a whole frame, 4 bytes in stereo, and reads its first channel; an incomplete
            // last frame is dropped.
            for (size_t i = 0; i + step <= size; i += step)
                samples.push_back(static_cast<float>(static_cast<std::int16_t>(Get16(s, body + i))) /
                                  32768.0f);
            return AudioClip::Make(path, rate, std::move(samples));
        }
        // Chunks are padded to even sizes: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    Fail(error, path + " is not a 16-bit PCM WAV file");
    return std::nullopt;
}
