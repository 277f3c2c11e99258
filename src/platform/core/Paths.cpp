#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
std::string g_dataDir;
std::string g_saveDir;

bool HasData(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / "units.json", ec);
}
}  // namespace

std::string Paths::DataDir() {
    if (!g_dataDir.empty()) return g_dataDir;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: <prefix>/bin/velmora with <prefix>/share/velmora/data, or data beside the binary.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (HasData(dir / "data")) return g_dataDir = (dir / "data").string();
            if (HasData(dir / "share/velmora/data")) return g_dataDir = (dir / "share/velmora/data").string();
        }
    }
#ifdef VELMORA_SOURCE_DATA_DIR
    return g_dataDir = VELMORA_SOURCE_DATA_DIR;
#else
    return g_dataDir = "data";
#endif
}

void Paths::SetDataDir(std::string dir) {
    g_dataDir = std::move(dir);
}

std::string Paths::SaveDir() {
    return g_saveDir;
}

void Paths::SetSaveDir(std::string dir) {
    g_saveDir = std::move(dir);
}

std::string Paths::DefaultSaveDir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        base = std::filesystem::temp_directory_path();
    auto dir = base / "velmora";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}
