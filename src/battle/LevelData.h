#pragma once
// An authored level as read from data/<resource path>.json: its number, the spawn point, the
// spawn areas that enemies are generated in, and the enemies placed by hand.

#include <string>
#include <vector>

#include "platform/math/Vector2.h"

struct LevelData {
    struct Area {
        std::string Name;
        /// Centre relative to the level's root, world units.
        Vector2 Center;
        Vector2 Size{1.0f, 1.0f};
    };
    struct Enemy {
        int UnitId = 0;
        Vector2 Position;
        /// Degrees about z; enemies face down the screen by default.
        float Rotation = -180.0f;
    };

    /// Resource path without extension, e.g. "Levels/Level7".
    std::string Path;
    int No = 1;
    Vector2 SpawnTransform;
    std::vector<Area> SpawnAreas;
    std::vector<Enemy> Enemies;
};
