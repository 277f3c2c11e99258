#pragma once
// One episode's entry in the remote difficulty table: the enemy growth factors that replace the
// tuning values for that episode.

struct EpisodeDifficultyJSON {
    /// Episode growth factor, used as it stands (not raised to a power).
    float EGF = 1.0f;
    /// Level growth factor, raised to the level.
    float LGF = 1.0f;
};
