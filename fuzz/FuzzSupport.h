#pragma once
// What every fuzz target shares: the build's persistence settings (the salt ships with the game, so
// a hostile store can carry correct hashes), the design data, and a quiet log.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/PersistenceSettings.h"
#include "platform/log/Log.h"

namespace FuzzSupport {
inline void Setup() {
    static bool done = [] {
        Log::SetConsole(false);
        Log::SetEnabled(false);
        if (!PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR)) std::abort();
        return true;
    }();
    (void)done;
}
/// Where a target writes its files: memory when the machine has a tmpfs there (no disk syncs, so
/// many more runs a second), else the temporary folder.
inline std::filesystem::path ScratchDir() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
}  // namespace FuzzSupport
