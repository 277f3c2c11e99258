#pragma once
// Reports level progression (start, completion, failure) to the game-analytics SDK, as episode,
// attempt and level texts.

#include <memory>
#include <string>

#include "platform/core/Component.h"

class GameAnalyticsService;
class UserController;

class LevelAnalyticsController : public Component {
public:
    /// `user`: the profile whose episode and attempts the battle reports.
    explicit LevelAnalyticsController(const UserController& user) : _user(user) {}

    /// The SDK this controller talks to; it is initialised as soon as the controller exists.
    void SetService(std::shared_ptr<GameAnalyticsService> service);
    /// The SDK, for the ad controller's own ad events.
    GameAnalyticsService* Service() const { return _service.get(); }

    void SendLevelStarted(int episode, int attempt, int level);
    void SendLevelCompleted(int episode, int attempt, int level);
    void SendLevelFailedEvent(int episode, int attempt, int level);

    /// The profile's current episode and that episode's attempt count, as the battle reports them.
    int CurrentEpisode() const;
    int CurrentEpisodeAttempts() const;

    void Awake() override;

private:
    void InitializeSdk();

    std::shared_ptr<GameAnalyticsService> _service;
    const UserController& _user;
    bool _awake = false;
    bool _sdkInitialised = false;
};
