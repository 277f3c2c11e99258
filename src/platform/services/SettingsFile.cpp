/*
 * Loads a JSON settings file and answers typed lookups by section and key, falling back to the
 * caller's default whenever a value cannot be used. Load never reports failure to its caller: it
 * logs a warning and returns an object without a document, on which every lookup gives the
 * fallback. Bool, Number and Text differ only in the type check they pass to Read, which does the
 * lookup, the check and the logging.
 */
#include "platform/services/SettingsFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"

// Held through a shared pointer, so copies of a SettingsFile share one parsed document.
struct SettingsFile::Json {
    nlohmann::json Root;
};

namespace {
template <class T>
std::string Shown(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_same_v<T, std::string>)
        return "\"" + value + "\"";
    else
        return nlohmann::json(value).dump();
}
}  // namespace

// An optional file that does not exist gives the defaults silently; a required one that cannot be
// opened also logs a warning.
SettingsFile SettingsFile::Load(const std::string& path, bool optional) {
    SettingsFile file;
    file._path = path;
    std::error_code ec;
    if (optional && !std::filesystem::exists(path, ec)) return file;
    std::ifstream in(path);
    if (!in) {
        Log::Warning("Settings file " + path + " cannot be read; using the defaults");
        return file;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root;
    if (!BoundedJson::Parse(text.str(), root, path))
        root = nlohmann::json(nlohmann::json::value_t::discarded);
    if (root.is_discarded() || !root.is_object()) {
        Log::Warning("Settings file " + path + " is not a JSON object; using the defaults");
        return file;
    }
    auto json = std::make_shared<Json>();
    json->Root = std::move(root);
    file._json = std::move(json);
    return file;
}

namespace {
/// The value at section/key when present; logs and gives null when it is absent.
const nlohmann::json* Find(const nlohmann::json* root, const std::string& section, const std::string& key) {
    if (!root) return nullptr;
    auto s = root->find(section);
    // A section that is present but not an object counts as absent, so its keys are reported as
    // missing.
    if (s == root->end() || !s->is_object()) return nullptr;
    auto v = s->find(key);
    return v == s->end() ? nullptr : &*v;
}

// Returns the stored value only if it exists and passes the check. With a fallback of 0.5, a text
// stored at Audio.Volume logs "Audio.Volume is not a number; using 0.5" and gives 0.5.
template <class T, class Check>
T Read(const nlohmann::json* root, const std::string& path, const std::string& section,
       const std::string& key, const T& fallback, Check check, const char* kind) {
    const nlohmann::json* value = Find(root, section, key);
    if (!value) {
        // Without a document nothing is logged per key, since Load has already warned or the file
        // was optional and absent.
        if (root) Log::Warning(path + ": " + section + "." + key + " is missing; using " + Shown(fallback));
        return fallback;
    }
    if (!check(*value)) {
        Log::Warning(path + ": " + section + "." + key + " is not " + kind + "; using " + Shown(fallback));
        return fallback;
    }
    // The check has to come first, because get throws when the stored type does not fit.
    return value->get<T>();
}
}  // namespace

// Accepts JSON true and false only; 1 or "true" in quotes gives the fallback.
bool SettingsFile::Bool(const std::string& section, const std::string& key, bool fallback) const {
    return Read<bool>(
        _json ? &_json->Root : nullptr, _path, section, key, fallback,
        [](const nlohmann::json& j) { return j.is_boolean(); }, "true or false");
}

// Integers pass as well, so a stored 3 comes back as 3.0.
double SettingsFile::Number(const std::string& section, const std::string& key, double fallback) const {
    return Read<double>(
        _json ? &_json->Root : nullptr, _path, section, key, fallback,
        [](const nlohmann::json& j) { return j.is_number(); }, "a number");
}

// Numbers are not converted to text, and a stored empty string is returned as it is, not replaced
// by the fallback.
std::string SettingsFile::Text(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    return Read<std::string>(
        _json ? &_json->Root : nullptr, _path, section, key, fallback,
        [](const nlohmann::json& j) { return j.is_string(); }, "a text");
}
