#pragma once
// What the last finished default run of this app session achieved: the menu celebrates it, and the
// rating prompt waits for a run that achieved something. Kept for the session only, never stored.

struct RunMilestones {
    /// The run went past the episode's best level (`PreviousBest`, best before the run).
    bool BeatBestLevel = false;
    int PreviousBest = 0;
    int Level = 0;
    /// The episode the run cleared (0: none) and the episode that clearing unlocked (0: none, a replay).
    int ClearedEpisode = 0;
    int UnlockedEpisode = 0;
    /// The menu has shown its celebration of them.
    bool IsCelebrated = false;

    bool Any() const { return BeatBestLevel || ClearedEpisode > 0; }
};
