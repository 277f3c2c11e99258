#pragma once
// Process-wide 2D physics settings and queries: the layer collision matrix, and circle
// overlaps and rays against the active scene's world.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/physics/RaycastHit2D.h"

class Collider2D;
class PhysicsWorld;

class Physics2D {
public:
    /// A layer mask with every layer.
    static constexpr int ALL_LAYERS = -1;

    /// Stops (or restores) contacts between layers `a` and `b`; takes effect at the next step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Whether colliders on layers `a` and `b` touch.
    static bool LayersCollide(int a, int b);
    /// Stops (or restores) trigger contacts between layers `a` and `b` (a pair where either collider
    /// is a trigger), leaving solid contacts to the collision matrix; takes effect at the next step.
    static void IgnoreLayerTriggers(int a, int b, bool ignore = true);
    /// Whether colliders on layers `a` and `b` make a contact: the collision matrix, and for a pair
    /// with a trigger (`trigger`) the trigger matrix too.
    static bool LayersTouch(int a, int b, bool trigger);
    /// The mask of the layers `layer` touches.
    static std::uint32_t GetLayerCollisionMask(int layer);
    /// Back to the battle's matrices: characters of every side push each other, shots of either
    /// side ignore shots and their own side, home shots cannot reach dungeon enemies, and a side's
    /// triggers (enemies and dungeon enemies are one side) make no contacts with its own side.
    static void ResetCollisionMatrix();
    /// Bumped at every change, so worlds know to re-filter their contacts.
    static std::uint32_t MatrixVersion();

    /// The world of the active scene (made on first use).
    static PhysicsWorld& ActiveWorld();
    /// Colliders on the layers of `layerMask` overlapping the circle, in the active world.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     int layerMask = ALL_LAYERS);
    static void OverlapCircleAll(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out);
    /// The closest collider along the ray in the active world.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = ALL_LAYERS);
};
