#pragma once
// The sound and vibration switches, stored apart from the profile under "settings".

#include <optional>
#include <string>

struct Settings {
    bool IsSoundMuted = false;
    bool IsVibrateMuted = false;

    std::string ToJson() const;
    /// Reads a stored text; nullopt when it is not a JSON object or a member has the wrong type.
    static std::optional<Settings> FromJson(const std::string& text, std::string* error = nullptr);

    bool operator==(const Settings&) const = default;
};
