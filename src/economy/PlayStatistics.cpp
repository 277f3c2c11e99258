#include "economy/PlayStatistics.h"

std::vector<std::string> PlayStatistics::RepairEpisodes() {
    std::vector<std::string> repairs;
    if (HighestEpisode < 1) {
        repairs.push_back("Highest episode " + std::to_string(HighestEpisode) + " repaired to 1");
        HighestEpisode = 1;
    }
    if (CurrentEpisode < 1 || CurrentEpisode > HighestEpisode) {
        repairs.push_back("Current episode " + std::to_string(CurrentEpisode) + " is outside 1.." +
                          std::to_string(HighestEpisode) + "; repaired to " + std::to_string(HighestEpisode));
        CurrentEpisode = HighestEpisode;
    }
    const size_t reached = static_cast<size_t>(HighestEpisode);
    auto pad = [&](std::vector<std::int32_t>& list, const char* name) {
        if (list.size() >= reached) return;
        repairs.push_back(std::string(name) + " has " + std::to_string(list.size()) + " entries for " +
                          std::to_string(reached) + " episodes; the missing ones start at 1");
        list.resize(reached, 1);
    };
    pad(EpisodeHighestLevels, "EpisodeHighestLevels");
    pad(EpisodeAttemptCounts, "EpisodeAttemptCounts");
    return repairs;
}
