#pragma once
// The physics layers the battle uses (engine layer indices on GameObject::Layer) and the mask
// of each. Which pairs touch is the collision matrix kept by Physics2D.

#include <cstdint>

struct PhysicsLayers {
    /// Scenery, walls and anything not yet given a side.
    static constexpr int DEFAULT = 0;
    /// Arrows and scorpion shots fired by home units.
    static constexpr int HOME_PROJECTILE = 6;
    /// Enemy characters (a dungeon enemy moves here once it may attack).
    static constexpr int ENEMY = 7;
    /// Arrows and scorpion shots fired by enemies.
    static constexpr int ENEMY_PROJECTILE = 8;
    /// The player's characters.
    static constexpr int HOME_CHARACTER = 9;
    /// Dungeon enemies still approaching from outside the camera view: they cannot be shot yet.
    static constexpr int DUNGEON_ENEMY = 11;

    static constexpr int LAYER_COUNT = 32;

    /// The layer-mask bit of `layer` (0 for a layer outside 0..31).
    static constexpr std::uint32_t Mask(int layer) {
        return layer >= 0 && layer < LAYER_COUNT ? (1u << layer) : 0u;
    }
};
