/*
 * Loads the persistence settings from a JSON file, checks them and holds one copy for the whole
 * process. Load reads the file, Parse checks the shape of each field, and SetCurrent installs the
 * result only if everything passed. Code that needs the values reads them through Current, so a
 * successful Load or a SetCurrent has to come first.
 */
#include "economy/PersistenceSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"

namespace {
PersistenceSettings g_current;
bool g_loaded = false;

// Builds messages such as: settings/persistence.json: record "persistence": field "SaveSalt":
// missing.
std::string Problem(const std::string& file, const std::string& field, const std::string& what) {
    return file + ": record \"persistence\": field \"" + field + "\": " + what;
}

// The length is counted in bytes, so a non-ASCII character counts more than once. `out` may
// already hold the rejected text on failure, which is why Parse reads into a temporary object.
bool ReadText(const nlohmann::json& root, const std::string& file, const char* field, size_t length,
              std::string& out, std::string& error) {
    auto it = root.find(field);
    if (it == root.end()) {
        error = Problem(file, field, "missing");
        return false;
    }
    if (!it->is_string()) {
        error = Problem(file, field, "expected a string");
        return false;
    }
    out = it->get<std::string>();
    if (out.size() != length) {
        error = Problem(file, field, "expected " + std::to_string(length) + " characters");
        return false;
    }
    return true;
}
}  // namespace

DataLoadResult PersistenceSettings::Parse(const std::string& text, const std::string& fileName,
                                          PersistenceSettings& out) {
    nlohmann::json root;
    if (!BoundedJson::Parse(text, root, fileName) || !root.is_object())
        return DataLoadResult::Failure(fileName + ": not a JSON object");
    PersistenceSettings parsed;
    std::string error;
    // The chain stops at the first bad field, so `error` describes that one.
    if (!ReadText(root, fileName, "HashPrefix", 7, parsed.HashPrefix, error) ||
        !ReadText(root, fileName, "SaveSalt", 9, parsed.SaveSalt, error) ||
        !ReadText(root, fileName, "LegacyPassPhrase", 10, parsed.LegacyPassPhrase, error))
        return DataLoadResult::Failure(error);
    auto salt = root.find("LegacySalt");
    if (salt == root.end()) return DataLoadResult::Failure(Problem(fileName, "LegacySalt", "missing"));
    if (!salt->is_array() || salt->size() != 13)
        return DataLoadResult::Failure(Problem(fileName, "LegacySalt", "expected an array of 13 bytes"));
    for (const auto& b : *salt) {
        if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() > 255)
            return DataLoadResult::Failure(Problem(fileName, "LegacySalt", "expected an array of 13 bytes"));
        parsed.LegacySalt.push_back(static_cast<std::uint8_t>(b.get<int>()));
    }
    // Assigned only after every check, so a failed parse leaves the caller's object as it was.
    out = std::move(parsed);
    return DataLoadResult::Success();
}

DataLoadResult PersistenceSettings::Load(const std::string& dataDir) {
    const std::string path = dataDir + "/" + FILE;
    std::ifstream in(path, std::ios::binary);
    if (!in) return DataLoadResult::Failure(std::string(FILE) + ": cannot be read from " + dataDir);
    std::stringstream buffer;
    buffer << in.rdbuf();
    PersistenceSettings parsed;
    DataLoadResult result = Parse(buffer.str(), FILE, parsed);
    // A failed load keeps the settings that were current before.
    if (result) SetCurrent(parsed);
    return result;
}

// Calling this too early logs an error but still returns the object, with empty fields. The
// reference is to the shared copy, so a later SetCurrent changes what its holder sees.
const PersistenceSettings& PersistenceSettings::Current() {
    if (!g_loaded) Log::Error("Persistence settings used before they were loaded");
    return g_current;
}

bool PersistenceSettings::IsLoaded() {
    return g_loaded;
}

void PersistenceSettings::SetCurrent(const PersistenceSettings& settings) {
    g_current = settings;
    g_loaded = true;
}
