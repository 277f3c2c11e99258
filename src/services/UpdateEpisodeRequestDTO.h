#pragma once
// The body of an episode progress report to the backend; the JSON keys follow the field order.

#include <string>

struct UpdateEpisodeRequestDTO {
    std::string episodeId;
    bool isCompleted = false;
    bool isPurchased = false;
    bool isFirstAttempt = false;
    std::string remoteConfigVersion;
};
