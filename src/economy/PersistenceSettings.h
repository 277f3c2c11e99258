#pragma once
// The build's fixed persistence secrets: the save hash prefix and salt and the legacy
// encryption pass phrase and salt. They are read from data/settings/persistence.json once at
// start-up, so that they never appear in code.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/DataLoadResult.h"

struct PersistenceSettings {
    static constexpr const char* FILE = "settings/persistence.json";

    /// 7 characters put before the salt and the text of every save hash.
    std::string HashPrefix;
    /// 9 characters shared by the profile and the run state.
    std::string SaveSalt;
    /// 10 characters and 13 bytes of the legacy encrypted form.
    std::string LegacyPassPhrase;
    std::vector<std::uint8_t> LegacySalt;

    /// Reads the settings file under `dataDir` and makes it the current settings.
    static DataLoadResult Load(const std::string& dataDir);
    /// Parses settings text; `fileName` only names the source in the error message.
    static DataLoadResult Parse(const std::string& text, const std::string& fileName,
                                PersistenceSettings& out);
    static const PersistenceSettings& Current();
    static bool IsLoaded();
    static void SetCurrent(const PersistenceSettings& settings);
};
