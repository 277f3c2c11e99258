#include "services/LevelAnalyticsController.h"

#include <algorithm>

#include "economy/UserController.h"
#include "platform/log/Log.h"
#include "platform/services/GameAnalyticsService.h"

namespace {
using Status = GameAnalyticsService::ProgressionStatus;
}

void LevelAnalyticsController::Awake() {
    _awake = true;
    InitializeSdk();
}

// Clearing the flag gives the new service its own initialisation; before Awake that step is left
// to Awake.
void LevelAnalyticsController::SetService(std::shared_ptr<GameAnalyticsService> service) {
    _service = std::move(service);
    _sdkInitialised = false;
    if (_awake) InitializeSdk();
}

void LevelAnalyticsController::InitializeSdk() {
    if (!_service || _sdkInitialised) return;
    _sdkInitialised = true;
    _service->Initialize();
    _service->ListenToAdImpressions();
}

int LevelAnalyticsController::CurrentEpisode() const {
    return _user.GetCurrentEpisode();
}

int LevelAnalyticsController::CurrentEpisodeAttempts() const {
    const auto& profile = _user.GetCurrentUser();
    const auto index = static_cast<std::size_t>(std::max(0, profile.CurrentEpisode - 1));
    return index < profile.EpisodeAttemptCounts.size() ? profile.EpisodeAttemptCounts[index] : 0;
}

// Episode 3, attempt 2, level 5 goes out as E_3, A_2, L_5.
void LevelAnalyticsController::SendLevelStarted(int episode, int attempt, int level) {
    const std::string e = "E_" + std::to_string(episode), l = "L_" + std::to_string(level);
    Log::Info("Start: " + e + " " + l);
    if (_service) _service->ProgressionEvent(Status::Start, e, "A_" + std::to_string(attempt), l);
}

void LevelAnalyticsController::SendLevelCompleted(int episode, int attempt, int level) {
    if (_service)
        _service->ProgressionEvent(Status::Complete, "E_" + std::to_string(episode),
                                   "A_" + std::to_string(attempt), "L_" + std::to_string(level));
}

void LevelAnalyticsController::SendLevelFailedEvent(int episode, int attempt, int level) {
    const std::string e = "E_" + std::to_string(episode), l = "L_" + std::to_string(level);
    Log::Info("Fail: " + e + " " + l);
    if (_service) _service->ProgressionEvent(Status::Fail, e, "A_" + std::to_string(attempt), l);
}
