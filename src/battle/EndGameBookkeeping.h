#pragma once
// The profile's side of a run's end, shared by the end popup and the simulator: the episode's
// best level and attempt count, the move to the next episode after a first completion, the
// event gems, and the second payment of a run's crowns or potions (ad removal or a watched
// advert). Each step writes the profile once; the caller decides when each step applies.

#include "battle/RunOutcome.h"

class UserController;
class WorldController;

class EndGameBookkeeping {
public:
    explicit EndGameBookkeeping(UserController& user) : _user(user) {}

    /// The outcome as the scene's world controller holds it.
    static RunOutcome OutcomeOf(const WorldController& world, GameType type, bool isEpisodeCompleted);

    /// What the end screen settles when it opens: the run can no longer be resumed, the episode's
    /// best level (default runs), then for a default run the attempt count and a first
    /// completion's advance, for an event run its gems. Returns whether the episode advanced.
    bool SettleOnOpen(const RunOutcome& outcome);
    /// Raises the current episode's best level to the run's level when it is higher.
    void RecordHighestLevel(const RunOutcome& outcome);
    /// Counts the run as an attempt at the current episode; after a first completion the profile
    /// moves on to the next episode (with one attempt and best level 1). True when it moved on.
    bool RecordAttempt(const RunOutcome& outcome);
    /// Adds an event run's gems to the profile (nothing for 0 gems or a default run).
    void PayEventGems(const RunOutcome& outcome);
    /// Pays the run's crowns (default run) or potions (event run) a second time.
    void PayDouble(const RunOutcome& outcome);

    /// The current episode's attempt count before this run is counted.
    int AttemptsSoFar() const;

private:
    UserController& _user;
};
