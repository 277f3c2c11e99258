#pragma once
// The remote difficulty table: per-episode enemy growth factors, entry i for episode i + 1. Parsed from a
// remote configuration text; an empty table leaves every episode on the tuning values.

#include <string_view>
#include <vector>

#include "economy/EpisodeDifficultyJSON.h"

struct DifficultyJSON {
    std::vector<EpisodeDifficultyJSON> Episodes;

    /// The entry of an episode numbered from 1, or nullptr past the table's end.
    const EpisodeDifficultyJSON* ForEpisode(int episode) const {
        if (episode < 1 || static_cast<size_t>(episode) > Episodes.size()) return nullptr;
        return &Episodes[static_cast<size_t>(episode - 1)];
    }

    /// Parses {"Episodes": [{"EGF": n, "LGF": n}, ...]}. False and `out` unchanged when the text is not
    /// JSON, not an object, or an entry lacks a finite number for either factor; an object without
    /// "Episodes" is an empty table.
    static bool TryParse(std::string_view text, DifficultyJSON& out);
};
