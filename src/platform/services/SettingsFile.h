#pragma once
// Reads a settings file of named sections (data/settings/services.json and its kind): each
// value asked for comes back as the file has it, or as the caller's default with a log line
// naming the file, section and key when the file, the section or the value is missing or of
// the wrong type. Bad settings never stop the game.

#include <memory>
#include <string>

class SettingsFile {
public:
    /// An empty file (every value its default) when `path` cannot be read; logged unless the
    /// file simply does not exist and `optional` is set.
    static SettingsFile Load(const std::string& path, bool optional = false);

    bool Bool(const std::string& section, const std::string& key, bool fallback) const;
    double Number(const std::string& section, const std::string& key, double fallback) const;
    std::string Text(const std::string& section, const std::string& key, const std::string& fallback) const;
    /// Whether the file was read and is a JSON object.
    bool IsLoaded() const { return _json != nullptr; }

private:
    struct Json;
    std::shared_ptr<const Json> _json;
    std::string _path;
};
