#pragma once
// Finds the read-only design data folder for the tool: walks up from the executable's folder
// until a folder holds data/units.json, so the tool works from the build tree and installed.

#include <string>

class DataDirectory {
public:
    /// The data folder, or "" when none is found.
    static std::string FindDefault();
};
