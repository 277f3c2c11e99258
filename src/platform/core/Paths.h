#pragma once
// Where the game's files are: the read-only design data (next to the executable when installed,
// in the source tree when run from a build) and the per-user folder for the save store.

#include <string>

class Paths {
public:
    /// The folder holding units.json and the other design data.
    static std::string DataDir();
    static void SetDataDir(std::string dir);
    /// The platform's per-user data folder for the game ($XDG_DATA_HOME/velmora, or
    /// ~/.local/share/velmora), created if missing.
    static std::string DefaultSaveDir();
    /// The save folder in use ("" when the store is not on disk, as in tests); the app sets it.
    static std::string SaveDir();
    static void SetSaveDir(std::string dir);
    /// File name of the key-value store inside the save folder.
    static constexpr const char* STORE_FILE = "velmora.db";
};
