/*
 * Builds the difficulty table in a local copy and rejects the whole text on one bad entry, since
 * entries are found by position and skipping one would shift the later episodes.
 */
#include "economy/DifficultyJSON.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include "platform/json/BoundedJson.h"

namespace {
bool ReadFactor(const nlohmann::json& entry, const char* name, float& out) {
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_number()) return false;
    double value = it->get<double>();
    if (!std::isfinite(value)) return false;
    out = static_cast<float>(value);
    // A finite double such as 1e39 becomes infinite as a float, so the narrowed value is checked
    // again.
    return std::isfinite(out);
}
}  // namespace

bool DifficultyJSON::TryParse(std::string_view text, DifficultyJSON& out) {
    nlohmann::json json;
    if (!BoundedJson::Parse(text, json, "Difficulty table") || !json.is_object()) return false;
    DifficultyJSON table;
    auto episodes = json.find("Episodes");
    if (episodes != json.end() && !episodes->is_null()) {
        if (!episodes->is_array()) return false;
        for (const auto& entry : *episodes) {
            // A missing factor would read as 0 and wipe out every enemy of the episode.
            EpisodeDifficultyJSON e;
            if (!entry.is_object() || !ReadFactor(entry, "EGF", e.EGF) || !ReadFactor(entry, "LGF", e.LGF))
                return false;
            table.Episodes.push_back(e);
        }
    }
    // Reached once all entries have passed, so a failure halfway leaves the caller's table as it
    // was.
    out = std::move(table);
    return true;
}
