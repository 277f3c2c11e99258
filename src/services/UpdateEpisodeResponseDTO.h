#pragma once
// The backend's answer to an episode progress report; empty when no answer came.

#include <string>

struct UpdateEpisodeResponseDTO {
    bool success = false;
    std::string result;
};
