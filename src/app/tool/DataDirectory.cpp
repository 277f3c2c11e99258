/*
 * Takes its starting point from the running executable through the Linux /proc link and tests
 * data/ under successive parents for the units file, treating a filesystem error there as not
 * found.
 */
#include "app/tool/DataDirectory.h"

#include <filesystem>
#include <system_error>

#include "economy/GameResources.h"

std::string DataDirectory::FindDefault() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec);
    if (ec) dir = fs::current_path(ec);
    for (dir = dir.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        const fs::path candidate = dir / "data";
        if (fs::exists(candidate / GameResources::UNITS_FILE, ec)) return candidate.string();
        if (dir == dir.root_path()) break;
    }
    return {};
}
