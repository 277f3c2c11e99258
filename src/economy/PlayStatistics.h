#pragma once
// The counters and episode records of the profile: sessions, runs and adverts so far, the revenue
// tallies, the level of the current run, and per episode the best level and the attempts made.

#include <cstdint>
#include <string>
#include <vector>

struct PlayStatistics {
    std::int32_t SessionCount = 0;
    /// Level number of the current run.
    std::int32_t Level = 1;
    double AdRevenue = 0.0;
    std::int32_t InterstitialCount = 0;
    std::int32_t RewardedCount = 0;
    double TotalRevenue = 0.0;
    double IAPRevenue = 0.0;
    std::int32_t RunCount = 0;
    std::int32_t HighestEpisode = 1;
    std::int32_t CurrentEpisode = 1;
    /// Per episode reached, the highest level and the attempts made.
    std::vector<std::int32_t> EpisodeHighestLevels = {1};
    std::vector<std::int32_t> EpisodeAttemptCounts = {1};

    /// Brings the episode fields back in range: highest and current episode at least 1, the
    /// current one not past the highest, and one best level and one attempt count (1 when missing)
    /// per reached episode. Returns one line per repair, empty when nothing needed one.
    std::vector<std::string> RepairEpisodes();

    bool operator==(const PlayStatistics&) const = default;
};
