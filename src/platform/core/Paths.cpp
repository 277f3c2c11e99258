/*
 * Finds the design data and save folders and keeps the chosen ones in two process-wide strings.
 * The data folder is searched for when first needed and then remembered, while the save folder
 * stays empty until SetSaveDir is called. DefaultSaveDir works out a path without making it the
 * one in use.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef VELMORA_INSTALLED_DATA_DIR
#define VELMORA_INSTALLED_DATA_DIR "../share/velmora/data"
#endif

namespace {
std::string g_dataDir;
std::string g_saveDir;

bool HasData(const std::filesystem::path& dir) {
    // With the error code, a folder that cannot be read counts as having no data instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / Paths::DATA_MARKER_FILE, ec);
}
}  // namespace

std::vector<std::string> Paths::DataDirCandidates() {
    namespace fs = std::filesystem;
    std::vector<std::string> candidates;
    std::error_code ec;
    // If this link cannot be read, both places relative to the executable are left out.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        const fs::path bin = exe.parent_path();
        candidates.push_back((bin / "data").string());
        // For a program in /usr/bin the default gives /usr/share/velmora/data. The dots are
        // resolved on the text alone, so the folder need not exist.
        candidates.push_back((bin / VELMORA_INSTALLED_DATA_DIR).lexically_normal().string());
    }
#ifdef VELMORA_SOURCE_DATA_DIR
    candidates.emplace_back(VELMORA_SOURCE_DATA_DIR);
#endif
    return candidates;
}

std::string Paths::FindDataDir() {
    for (const std::string& dir : DataDirCandidates())
        if (HasData(dir)) return dir;
    return {};
}

std::string Paths::NoDataDirMessage() {
    std::string places;
    for (const std::string& candidate : DataDirCandidates())
        places += (places.empty() ? "" : ", ") + candidate;
    return "no design data folder found (looked in " + places + "); pass --assets DIR";
}

std::string Paths::DataDir() {
    if (!g_dataDir.empty()) return g_dataDir;
    g_dataDir = FindDataDir();
    if (g_dataDir.empty()) {
        // Nothing found: the source folder, so the error names the place a developer expects.
        const auto candidates = DataDirCandidates();
        // This fallback is remembered too, so later calls do not search again.
        g_dataDir = candidates.empty() ? std::string("data") : candidates.back();
    }
    return g_dataDir;
}

void Paths::SetDataDir(std::string dir) {
    // An empty dir makes the next DataDir call search again.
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
    // A variable that is set but empty counts as unset and falls through to the next choice.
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
