/*
 * Writes a finished run into the user's saved progress. OutcomeOf copies the needed figures out of
 * the world, and SettleOnOpen applies them: event runs only pay their gems, while default runs
 * update the best level and attempt count and may unlock the next episode. Episodes are numbered
 * from 1, so the per-episode lists are read at episode - 1.
 */
#include "battle/EndGameBookkeeping.h"

#include <vector>

#include "battle/WorldController.h"
#include "economy/UserBounds.h"
#include "economy/UserController.h"
#include "platform/log/Log.h"

RunOutcome EndGameBookkeeping::OutcomeOf(const WorldController& world, GameType type,
                                         bool isEpisodeCompleted) {
    RunOutcome outcome;
    outcome.Type = type;
    outcome.IsEpisodeCompleted = isEpisodeCompleted;
    outcome.Level = world.GetLevel();
    outcome.Crown = world.Crown;
    outcome.Potion = world.Potion;
    outcome.EventRewardGem = world.EventRewardGem;
    return outcome;
}

bool EndGameBookkeeping::SettleOnOpen(const RunOutcome& outcome) {
    _user.SetUserInGame(false);
    // Must come before RecordAttempt, which can move the current episode on; the level would then
    // be filed under the newly opened episode.
    RecordHighestLevel(outcome);
    if (outcome.Type != GameType::Default) {
        PayEventGems(outcome);
        return false;
    }
    // Owners of the ad removal get the run's crowns added once here.
    if (_user.IsRemoveAdsBought()) PayDouble(outcome);
    return RecordAttempt(outcome);
}

void EndGameBookkeeping::RecordHighestLevel(const RunOutcome& outcome) {
    // An event run's levels are the event's own, not the episode's.
    if (outcome.Type != GameType::Default) return;
    // Runs before the list is read, since the index below is used without a bounds check.
    _user.RepairEpisodeStatistics();
    std::vector<std::int32_t> best = _user.GetEpisodeHighestLevels();
    const size_t index = static_cast<size_t>(_user.GetCurrentEpisode() - 1);
    if (best[index] >= outcome.Level) return;
    best[index] = outcome.Level;
    _user.SetEpisodeHighestLevels(best);
}

int EndGameBookkeeping::AttemptsSoFar() const {
    const std::vector<std::int32_t>& attempts = _user.GetCurrentUser().EpisodeAttemptCounts;
    const size_t index = static_cast<size_t>(_user.GetCurrentEpisode() - 1);
    // A list too short for the current episode counts as one attempt. An episode of 0 also ends
    // here, because its index of -1 becomes a huge unsigned number.
    return index < attempts.size() ? attempts[index] : 1;
}

// Counts the attempt whether or not the episode was completed, and returns true only when a new
// episode opens. Completing episode 3 with 3 as the highest makes 4 both current and highest, and
// pads both lists with 1 up to four entries. Completing episode 2 with 3 as the highest only adds
// an attempt.
bool EndGameBookkeeping::RecordAttempt(const RunOutcome& outcome) {
    if (outcome.Type != GameType::Default) return false;
    _user.RepairEpisodeStatistics();
    const int episode = _user.GetCurrentEpisode();
    std::vector<std::int32_t> attempts = _user.GetEpisodeAttemptCounts();
    // The increment stops at its upper limit instead of overflowing.
    attempts[static_cast<size_t>(episode - 1)] =
        UserBounds::SaturatingIncrement(attempts[static_cast<size_t>(episode - 1)]);
    _user.SetEpisodeAttemptCounts(attempts);

    // Only the first completion of the highest episode opens the next one; a replayed episode
    // unlocks nothing.
    if (!outcome.IsEpisodeCompleted || _user.GetHighestEpisode() >= episode + 1) return false;
    const int next = episode + 1;
    _user.SetCurrentEpisode(next);
    while (static_cast<int>(attempts.size()) < next) attempts.push_back(1);
    _user.SetEpisodeAttemptCounts(attempts);
    _user.SetHighestEpisode(next);
    std::vector<std::int32_t> best = _user.GetEpisodeHighestLevels();
    while (static_cast<int>(best.size()) < next) best.push_back(1);
    _user.SetEpisodeHighestLevels(best);
    Log::Info("Episode " + std::to_string(episode) + " completed; episode " + std::to_string(next) +
              " unlocked");
    return true;
}

void EndGameBookkeeping::PayEventGems(const RunOutcome& outcome) {
    // A zero or negative reward leaves the gem balance untouched.
    if (outcome.Type == GameType::Default || outcome.EventRewardGem <= 0) return;
    _user.SetGem(_user.GetGem() + outcome.EventRewardGem);
}

void EndGameBookkeeping::PayDouble(const RunOutcome& outcome) {
    if (outcome.Type == GameType::Default)
        _user.SetCrown(_user.GetCrown() + outcome.Crown);
    else
        _user.SetPotion(_user.GetPotion() + outcome.Potion);
}
