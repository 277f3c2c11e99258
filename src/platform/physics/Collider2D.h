#pragma once
// Base of the 2D colliders: a shape with an offset on its object, solid or a trigger. With a
// Rigidbody2D on the same object it is part of that body; without one it is a collider of its
// own that follows its transform (static, or kinematic when an ancestor has a rigid body).
// It is in the world only while it is enabled on an active object.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class PhysicsWorld;
class Rigidbody2D;
class GameObject;
struct PhysicsBodyHandle;
struct PhysicsFixtureHandle;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    /// Centre of the shape in the object's local space, metres (scaled with the object).
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    /// A trigger reports overlaps (OnTriggerEnter2D/Exit2D) and pushes nothing.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    /// Restitution, 0 (no bounce) to 1.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    /// The rigid body this collider is part of (on the same object), or null.
    Rigidbody2D* AttachedRigidbody() const { return _attached; }
    /// True while the collider takes part in the simulation.
    bool IsInWorld() const { return _fixture != nullptr; }
    /// The layer the world filters this collider by (its object's layer as of the last sync).
    int FilterLayer() const { return _layer; }
    /// True when both colliders move with the same rigid body (they never touch each other).
    bool MovesWith(const Collider2D& other) const { return _bodyRoot && _bodyRoot == other._bodyRoot; }
    /// Whether the world point lies inside the shape.
    bool OverlapPoint(Vector2 point) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    struct ShapeDesc {
        enum class Kind { Circle, Box };
        Kind ShapeKind = Kind::Circle;
        float Radius = 0.5f;
        Vector2 Size{1.0f, 1.0f};
    };
    /// The unscaled shape, without the offset.
    virtual ShapeDesc Shape() const = 0;
    /// Rebuilds the collider after a setting changed.
    void Refresh();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void Build();
    void Release();
    /// Called by the world before each step and query: layer, scale and pose of an own body.
    void Sync(std::uint32_t matrixVersion);
    /// The world is going away: forget every Box2D object without touching it.
    void DetachFromWorld();
    bool RefuseWhileLocked() const;

    Vector2 _offset;
    bool _isTrigger = false;
    float _friction = 0.4f;
    float _bounciness = 0.0f;

    PhysicsWorld* _world = nullptr;
    PhysicsFixtureHandle* _fixture = nullptr;
    PhysicsBodyHandle* _ownBody = nullptr;  // used when no rigid body is on this object
    Rigidbody2D* _attached = nullptr;
    const GameObject* _bodyRoot = nullptr;  // object of the rigid body this collider moves with
    int _layer = 0;
    std::uint32_t _matrixVersion = 0;
    Vector3 _scale{1.0f, 1.0f, 1.0f};
    Vector2 _ownPosition;
    float _ownAngle = 0.0f;          // degrees
    std::uint64_t _syncedStamp = 0;  // the transform's pose stamp at the last sync that matched
};
