#include "services/RunReport.h"

#include <algorithm>
#include <string>

#include "economy/UserController.h"
#include "platform/log/Log.h"
#include "services/AnalyticsController.h"
#include "services/NetworkController.h"

void RunReport::Send(UserController* user, AnalyticsController* analytics, NetworkController* network,
                     int runLevel, bool isEpisodeCompleted) {
    if (!user || user->GetCurrentEpisode() != user->GetHighestEpisode()) return;
    const int episode = user->GetCurrentEpisode();
    const auto& attempts = user->GetCurrentUser().EpisodeAttemptCounts;
    // Episodes count from 1 and the list from 0, so episode 3 reads index 2, and episode 0 is
    // clamped to index 0. A list too short for the episode gives attempt 1.
    const auto index = static_cast<std::size_t>(std::max(0, episode - 1));
    const int attempt = index < attempts.size() ? attempts[index] : 1;
    if (analytics) analytics->SendRunCompleteEvent(episode, user->GetRunCount(), runLevel);
    if (network)
        network->UpdateEpisodeRequest(
            episode, isEpisodeCompleted, attempt == 1, [](const UpdateEpisodeResponseDTO& r) {
                Log::Info(std::string("UpdateEpisode answered, success: ") + (r.success ? "True" : "False"));
            });
}
