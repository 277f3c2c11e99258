#include "economy/Settings.h"

#include <nlohmann/json.hpp>

#include "economy/RecordJson.h"

std::string Settings::ToJson() const {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["IsSoundMuted"] = IsSoundMuted;
    root["IsVibrateMuted"] = IsVibrateMuted;
    return root.dump();
}

std::optional<Settings> Settings::FromJson(const std::string& text, std::string* error) {
    Settings settings;
    if (!RecordJson::ReadObject(text, error, [&](const RecordJson::Json& root, RecordJson::Reader& reader) {
            reader.Member(root, "IsSoundMuted", settings.IsSoundMuted);
            reader.Member(root, "IsVibrateMuted", settings.IsVibrateMuted);
        }))
        return std::nullopt;
    return settings;
}
