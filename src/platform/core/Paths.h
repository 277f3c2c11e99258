#pragma once
// Where the game's files are: the read-only design data (next to the executable, in the installed
// share folder, or in the source tree when run from a build) and the per-user folder for the save
// store. Every executable finds its design data through DataDir().

#include <string>
#include <vector>

class Paths {
public:
    /// The folder holding units.json and the other design data: the one set with SetDataDir, else
    /// the first of DataDirCandidates() that holds units.json, else the build's source data folder.
    static std::string DataDir();
    static void SetDataDir(std::string dir);
    /// The folders searched for the design data, in order: <bin>/data next to the executable, the
    /// installed share folder (<bin>/../share/velmora/data), the build's source data folder.
    static std::vector<std::string> DataDirCandidates();
    /// The first candidate that holds the design data; "" when none does.
    static std::string FindDataDir();
    /// The message for when FindDataDir() finds nothing: the places looked in, and what to pass.
    static std::string NoDataDirMessage();
    /// The platform's per-user data folder for the game ($XDG_DATA_HOME/velmora, or
    /// ~/.local/share/velmora), created if missing.
    static std::string DefaultSaveDir();
    /// The save folder in use ("" when the store is not on disk, as in tests); the app sets it.
    static std::string SaveDir();
    static void SetSaveDir(std::string dir);
    /// File name of the key-value store inside the save folder.
    static constexpr const char* STORE_FILE = "velmora.db";
    /// The file whose presence marks a design data folder.
    static constexpr const char* DATA_MARKER_FILE = "units.json";
};
